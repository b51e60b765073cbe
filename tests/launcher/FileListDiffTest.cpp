// The file-list comparison: downloads, on-demand files, voice lines and skipped lines from the known and fetched lines.
#include "launcher/FileListDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Reason = FileListDiff::Skipped::Reason;

// Every line gets its own "\n", the last one too, and an empty list gives an empty text. An
// element that contains a "\n" itself becomes two lines of the list, which the refusal test below
// uses.
std::string Text(const Strings& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// The match is exact and minds case, so a path must be spelled here as the comparison passes it
// on.
bool Holds(const Strings& paths, const std::string& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Each list is moved into the lambda that searches it, so the returned predicates own their data
// and stay valid after the arguments are gone.
FileListDiff::Places PlacesOf(Strings inHotUpdateFolder, Strings inPackage) {
  FileListDiff::Places places;
  places.inHotUpdateFolder = [hot = std::move(inHotUpdateFolder)](const std::string& path) { return Holds(hot, path); };
  places.inPackage = [packaged = std::move(inPackage)](const std::string& path) { return Holds(packaged, path); };
  return places;
}

// One row of the table below. The rows fill the fields by position, so a field added or moved here
// shifts the meaning of each row. Lines have the form path|md5|size.
struct DiffCase {
  const char* name;
  Strings packaged;   // the package's list
  Strings record;     // the download record
  Strings fetched;    // the content servers' list
  VoiceEdition edition;
  Strings inHotUpdateFolder;  // paths the hot-update folder holds
  Strings inPackage;          // paths the package holds
  Strings downloads;          // whole lines, in the order of `downloads`
  // Paths alone, not whole lines, met from the last fetched line upwards: fetching a, b, c with
  // only a in the package gives {"c", "b"}.
  Strings onDemand;
  // Whole lines of the voices that the edition does not keep, last fetched first.
  Strings voiceLines;
  // The reason and the whole line, last fetched first, so a row with several bad lines lists them
  // in reverse.
  std::vector<std::pair<Reason, std::string>> skipped;
};

// GoogleTest finds this overload by the argument's type and prints the row's name when a test
// fails, instead of a dump of its bytes.
void PrintTo(const DiffCase& c, std::ostream* out) { *out << c.name; }

class FileListDiffTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(FileListDiffTest, ComparesTheFetchedLinesWithTheKnownOnes) {
  const DiffCase& c = GetParam();
  // The three lists go in as text, so splitting into lines, byte order marks and line ends are
  // tested along with the comparison itself.
  const FileListDiff diff = FileListDiff::Compare(Text(c.packaged), Text(c.record), Text(c.fetched), c.edition,
                                                  PlacesOf(c.inHotUpdateFolder, c.inPackage));
  Strings downloads;
  // Comparing the whole line also catches an entry with the right path but the checksum or size of
  // another line.
  for (const AssetFileInfo& info : diff.downloads) downloads.push_back(info.FullStr);
  EXPECT_EQ(downloads, c.downloads);
  EXPECT_EQ(diff.onDemand, c.onDemand);
  EXPECT_EQ(diff.voiceLines, c.voiceLines);
  std::vector<std::pair<Reason, std::string>> skipped;
  for (const auto& line : diff.skipped) skipped.emplace_back(line.reason, line.line);
  EXPECT_EQ(skipped, c.skipped);
}

// The folders are written in mixed case, so a row passes only if voice folders are recognised
// whatever their case. The rows below refer to the entries by index: 0 Taiwan, 1 Korea, 2 Japan, 3
// Arabic, 4 the default English. Keep the order when adding one.
const Strings kVoices = {"Audio/SoundBanks/zhhantcn/v.bnk|m|1", "audio/soundbanks/korean/v.bnk|m|1",
                         "AUDIO/SOUNDBANKS/JAPANESE/v.bnk|m|1", "audio/soundbanks/arabic/v.bnk|m|1",
                         "audio/soundbanks/english/v.bnk|m|1"};

// The voice lines but the one at `kept`, last first, as they are set aside.
Strings VoicesBut(std::size_t kept) {
  Strings aside;
  // The condition tests the index before lowering it, so the body sees 4 down to 0 and the
  // unsigned index ends the loop without being used after it wraps. VoicesBut(1) gives the entries
  // 4, 3, 2, 0.
  for (std::size_t i = kVoices.size(); i-- > 0;)
    if (i != kept) aside.push_back(kVoices[i]);
  return aside;
}

// Paths just within the limits.
const std::string kLongestSegment(FileListDiff::kMaxSegmentBytes, 's');
// Exactly kMaxDepth segments: the path starts with one, so the loop adds one fewer than the limit.
// A further "/x" is then one level too deep while the path breaks no other rule.
const std::string kDeepest = [] {
  std::string path = "d";
  for (std::size_t i = 1; i < FileListDiff::kMaxDepth; ++i) path += "/d";
  return path;
}();
// Exactly kMaxPathBytes long. Whole segments are added while a slash and another full segment
// still fit, then a shorter one fills the rest. With limits of 10 and 30, for example, the length
// grows from 10 to 21, and a slash with 8 more bytes makes 30.
const std::string kLongestPath = [] {
  std::string path(FileListDiff::kMaxSegmentBytes, 'p');
  while (path.size() + 1 + FileListDiff::kMaxSegmentBytes <= FileListDiff::kMaxPathBytes)
    path += "/" + std::string(FileListDiff::kMaxSegmentBytes, 'p');
  // The loop ended because a full segment no longer fitted, so this last one is shorter than the
  // segment limit. One more byte therefore breaks only the limit on the whole path, which is what
  // the row with the added "n" relies on.
  return path + "/" + std::string(FileListDiff::kMaxPathBytes - path.size() - 1, 'p');
}();

// Fetched lines are met from the last to the first, which explains the reversed lists. Downloads
// are ordered by size first, so in the first row b with 2 bytes precedes c with 3. The size rows
// sit on the edge of a signed 32-bit number: 2147483647 is accepted and 2147483648 is not. A line
// without a usable size takes no part in the later checks: x/y|m|bad does not make x a folder, and
// a|m3|bad does not replace a|m2|2. The last lambda turns row names into test names, so they must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, FileListDiffTest,
    ::testing::Values(
        DiffCase{"NewAndChangedLinesAreDownloadedUnchangedPackagedOnesAreNot",
                 {"a|m1|1", "b|m1|2"}, {}, {"a|m1|1", "b|m2|2", "c|m3|3"}, {}, {}, {"a", "b"},
                 {"b|m2|2", "c|m3|3"}, {}, {}, {}},
        DiffCase{"AnUnchangedFileInTheHotUpdateFolderNeedsNothing",
                 {"a|m|1"}, {"b|m|1"}, {"a|m|1", "b|m|1"}, {}, {"a", "b"}, {}, {}, {}, {}, {}},
        DiffCase{"AnUnchangedPackagedFileStoredNowhereGoesToTheOnDemandDownloader",
                 {"a|m|1", "b|m|1", "c|m|1"}, {}, {"a|m|1", "b|m|1", "c|m|1"}, {}, {}, {"a"},
                 {}, {"c", "b"}, {}, {}},
        DiffCase{"ARecordedFileMissingFromTheHotUpdateFolderIsFetchedAgainNotTakenFromThePackage",
                 {"a|old|1"}, {"a|new|1"}, {"a|new|1"}, {}, {}, {"a"}, {"a|new|1"}, {}, {}, {}},
        DiffCase{"TheRecordedLineOfAPathReplacesThePackagedOne",
                 {"a|m|1"}, {"a|n|1"}, {"a|m|1"}, {}, {"a"}, {"a"}, {"a|m|1"}, {}, {}, {}},
        DiffCase{"ByteOrderMarksAreDroppedAndLinesWithoutABarIgnored",
                 {"\xEF\xBB\xBF" "a|m|1"}, {"\xEF\xBB\xBF" "b|m|1"}, {"\xEF\xBB\xBF" "a|m|1", "junk", "", "b|m|1"},
                 {}, {"b"}, {"a"}, {}, {}, {}, {}},
        DiffCase{"TheDefaultEditionKeepsEnglishVoices", {}, {}, kVoices, {}, {}, {}, {kVoices[4]}, {}, VoicesBut(4),
                 {}},
        DiffCase{"TaiWanKeepsItsVoices", {}, {}, kVoices, {.taiwan = true}, {}, {}, {kVoices[0]}, {}, VoicesBut(0),
                 {}},
        DiffCase{"KoreaKeepsItsVoices", {}, {}, kVoices, {.korea = true}, {}, {}, {kVoices[1]}, {}, VoicesBut(1), {}},
        DiffCase{"JapanKeepsItsVoices", {}, {}, kVoices, {.japan = true}, {}, {}, {kVoices[2]}, {}, VoicesBut(2), {}},
        DiffCase{"ArabicKeepsItsVoices", {}, {}, kVoices, {.arabic = true}, {}, {}, {kVoices[3]}, {}, VoicesBut(3),
                 {}},
        DiffCase{"UnsafePathsAndTheFolderOwnFilesAreRefused",
                 {}, {},
                 {"../evil|m|1", "/abs|m|1", "a\\b|m|1", "c:evil|m|1", "a//b|m|1", "list.settings|m|1",
                  "List.Settings.abcd|m|1", "voicepackage.settings|m|1", "sub/list.settings|m|1"},
                 {}, {}, {}, {"sub/list.settings|m|1"}, {}, {},
                 {{Reason::UnsafePath, "voicepackage.settings|m|1"}, {Reason::UnsafePath, "List.Settings.abcd|m|1"},
                  {Reason::UnsafePath, "list.settings|m|1"}, {Reason::UnsafePath, "a//b|m|1"},
                  {Reason::UnsafePath, "c:evil|m|1"}, {Reason::UnsafePath, "a\\b|m|1"}, {Reason::UnsafePath, "/abs|m|1"},
                  {Reason::UnsafePath, "../evil|m|1"}}},
        DiffCase{"LinesWithoutAUsableSizeAreSkipped",
                 {}, {}, {"x|m|abc", "y|m|2147483648", "z|m|-1", "w|m", "v|m|1|2", "s|m| 1", "u|m|2147483647"},
                 {}, {}, {}, {"u|m|2147483647"}, {}, {},
                 {{Reason::NoUsableSize, "s|m| 1"}, {Reason::NoUsableSize, "v|m|1|2"}, {Reason::NoUsableSize, "w|m"},
                  {Reason::NoUsableSize, "z|m|-1"}, {Reason::NoUsableSize, "y|m|2147483648"},
                  {Reason::NoUsableSize, "x|m|abc"}}},
        DiffCase{"CrLfLineEndsEndLines", {"a|m|1\r"}, {}, {"a|m|1\r", "b|m|2\r"}, {}, {}, {"a"}, {"b|m|2"}, {}, {},
                 {}},
        DiffCase{"PathsPastTheLimitsAreRefused",
                 {}, {},
                 {kLongestSegment + "|m|1", kLongestSegment + "n|m|1", kDeepest + "|m|1", kDeepest + "/x|m|1",
                  kLongestPath + "|m|1", kLongestPath + "n|m|1"},
                 {}, {}, {}, {kLongestPath + "|m|1", kDeepest + "|m|1", kLongestSegment + "|m|1"}, {}, {},
                 {{Reason::TooLong, kLongestPath + "n|m|1"}, {Reason::TooLong, kDeepest + "/x|m|1"},
                  {Reason::TooLong, kLongestSegment + "n|m|1"}}},
        DiffCase{"APathThatIsAFolderOfAnotherUsedPathIsRefusedIgnoringCase",
                 {}, {}, {"a|m|1", "A/b|m|1", "a/b/c|m|1", "x/y|m|bad", "x|m|1"}, {}, {}, {}, {"x|m|1", "a/b/c|m|1"},
                 {}, {},
                 {{Reason::NoUsableSize, "x/y|m|bad"}, {Reason::FolderOfAnother, "A/b|m|1"},
                  {Reason::FolderOfAnother, "a|m|1"}}},
        DiffCase{"APathListedTwiceCountsByItsLastUsableLine",
                 {}, {}, {"a|m1|1", "a|m2|2", "a|m3|bad"}, {}, {}, {}, {"a|m2|2"}, {}, {},
                 {{Reason::NoUsableSize, "a|m3|bad"}, {Reason::ListedAgain, "a|m1|1"}}}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// The lines are met as d 3, c 5, b 1, a 5 and come out as b 1, d 3, c 5, a 5. The sort has to be
// stable: c and a are equal in size, and c stays ahead because it was met first.
TEST(FileListDiffOrder, DownloadsAscendBySizeWithEqualSizesInTheOrderMetAndAddUp) {
  const FileListDiff diff =
      FileListDiff::Compare("", "", Text({"a|m|5", "b|m|1", "c|m|5", "d|m|3"}), {}, PlacesOf({}, {}));
  Strings paths;
  for (const AssetFileInfo& info : diff.downloads) paths.push_back(info.Path);
  // Met from the last line: d, c, b, a; taken from the end, so the largest goes first.
  EXPECT_EQ(paths, (Strings{"b", "d", "c", "a"}));
  // 5 + 1 + 5 + 3.
  EXPECT_EQ(diff.totalBytes, 14);
  EXPECT_EQ(diff.downloads.back().Md5, "m");
  EXPECT_EQ(diff.downloads.back().Size, 5);
}

TEST(FileListDiffListed, EveryUsedLineIsListedAndOnlyARefusalMarksTheList) {
  // Being listed does not depend on what happens to a line: "kept" needs nothing, "new" is
  // downloaded and the Korean voice is set aside, yet all three appear. "aside" is known only from
  // the package's list and was not fetched, so it does not.
  const FileListDiff used = FileListDiff::Compare(
      Text({"kept|m|1", "aside|m|1"}), "", Text({"kept|m|1", "new|m|2", "audio/soundbanks/korean/v|m|3", "new|m|4"}), {},
      PlacesOf({"kept"}, {}));
  Strings listed;
  for (const AssetFileInfo& info : used.listed) listed.push_back(info.FullStr);
  EXPECT_EQ(listed, (Strings{"new|m|4", "audio/soundbanks/korean/v|m|3", "kept|m|1"}));
  // The size comes from the later of the two lines for "new", 4 and not 2.
  EXPECT_EQ(used.listed[0].Size, 4);
  EXPECT_EQ(used.listed[0].Md5, "m");
  EXPECT_FALSE(used.Refused());  // a path listed again is skipped, not refused
  // An unsafe path, a missing size, and a file that is also the folder of another; the last needs
  // two lines, hence the "\n" inside it. The sound line beside them shows that a single refusal
  // marks the whole list.
  for (const char* refused : {"../x|m|1", "x|m|", "a|m|1\na/b|m|1"}) {
    EXPECT_TRUE(FileListDiff::Compare("", "", Text({"ok|m|1", refused}), {}, PlacesOf({}, {})).Refused()) << refused;
  }
}

TEST(FileListDiffPlaces, OnlyLinesEqualToTheirKnownLineAskWhereTheFileIs) {
  Strings asked;
  FileListDiff::Places places;
  // Both predicates log each question, so the test sees which paths are asked about and in what
  // order, not only the answers.
  places.inHotUpdateFolder = [&asked](const std::string& path) {
    asked.push_back("hot " + path);
    return path == "kept";
  };
  places.inPackage = [&asked](const std::string& path) {
    asked.push_back("package " + path);
    return false;
  };
  FileListDiff::Compare(Text({"kept|m|1", "gone|m|1", "changed|m|1"}), "",
                        Text({"kept|m|1", "gone|m|1", "changed|n|1", "new|m|1"}), {}, places);
  // From the last line up: "new" has no known line and "changed" differs in its checksum, so
  // neither causes a question. "gone" is asked for in both places because the first says no, and
  // "kept" stops at the hot-update folder.
  EXPECT_EQ(asked, (Strings{"hot gone", "package gone", "hot kept"}));
}

}  // namespace
