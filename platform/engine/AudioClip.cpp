// Audio clips: sources, decoding through libsndfile, loading and unloading the samples.
#include "platform/engine/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/LogConsole.h"

#include <sndfile.h>

namespace Engine {
namespace {

// Builds clips from encoded bytes, 16-bit PCM or silence, and turns their source into interleaved
// floats on demand. The constructor and Decode store a source and then call LoadAudioData, which
// drives the load state and leaves the conversion to DecodeSource; Create fills silent samples
// itself. Encoded bytes are parsed through an in-memory libsndfile stream, opened once to check
// the header and again for each real decode. The counter below is shared by all clips and makes
// loads fail before they decode.
int failNextLoads = 0;  // 0; loads still to fail (tests)

// libsndfile reads the clip's bytes in memory through these.
struct MemoryFile {
  const std::vector<std::uint8_t>* bytes;  // non-owning: the clip's encoded bytes
  sf_count_t at = 0;                       // 0; read position
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }

// The position is clamped to 0..size, so a seek past the end lands on the end and the next Read
// returns 0.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? file->at + offset : size + offset;
  file->at = std::clamp<sf_count_t>(to, 0, size);
  return file->at;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
  // The upper bound is raised to at least 0 because std::clamp needs low <= high. With 10 bytes
  // left and 64 asked for, n is 10.
  const sf_count_t n = std::clamp<sf_count_t>(size - file->at, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(out, file->bytes->data() + file->at, static_cast<std::size_t>(n));
  file->at += n;
  return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->at; }

SF_VIRTUAL_IO memoryIo{Length, Seek, Read, Write, Tell};

// Clips longer than this many samples (an hour of stereo at 48 kHz) are refused: a corrupt header must
// not make us allocate without bound.
constexpr std::int64_t kMaxSamples = std::int64_t{48000} * 3600 * 2;
constexpr int kMaxChannels = 8;

// Ties a libsndfile handle to one scope. libsndfile keeps the address of `memory`, so an Opened
// must stay where it was built, and the byte vector must outlive its reads.
struct Opened {
  SNDFILE* file = nullptr;
  // Zeroed because libsndfile expects the format field to be 0 when opening for reading.
  SF_INFO info{};
  MemoryFile memory;
  explicit Opened(const std::vector<std::uint8_t>* bytes) : memory{bytes} {
    file = sf_open_virtual(&memoryIo, SFM_READ, &info, &memory);
  }
  ~Opened() {
    if (file != nullptr) sf_close(file);
  }
  // Also rejects files that opened but whose header is out of range, so callers may size buffers
  // from `info` afterwards.
  bool Valid() const {
    return file != nullptr && info.channels >= 1 && info.channels <= kMaxChannels && info.samplerate >= 1 &&
           info.frames >= 0 && info.frames * info.channels <= kMaxSamples;
  }
};

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::int64_t frames, std::vector<std::int16_t> pcm)
    : Asset(AssetKind::AudioClip),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 1 : frequency),
      frames_(frames < 0 ? 0 : frames),
      pcm_(std::move(pcm)) {
  SetName(std::move(name));
  // Without PCM there is no source, so the clip stays Unloaded and reads as silence whatever its
  // frame count.
  hasSource_ = !pcm_.empty();
  if (hasSource_) LoadAudioData();
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::int64_t frames, int channels, int frequency) {
  if (frames < 1 || channels < 1 || channels > kMaxChannels || frequency < 1 || frames * channels > kMaxSamples) {
    LogConsole::LogError("AudioClip.Create: invalid length, channels or frequency for clip " + name.substr(0, 256));
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->frames_ = frames;
  // A made clip is its own source: its samples, filled by SetData; unloading it loses them.
  clip->hasSource_ = true;
  clip->samples_.assign(static_cast<std::size_t>(frames * channels), 0.0f);
  clip->loadState_ = AudioDataLoadState::Loaded;
  return clip;
}

// The header alone decides between null and a clip. If the samples then fail to decode, the clip
// is still returned, in state Failed; a file with 0 frames gives a clip without a source.
std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::vector<std::uint8_t> bytes) {
  Opened opened(&bytes);
  if (!opened.Valid()) {
    LogConsole::LogError("AudioClip " + name.substr(0, 256) + ": not a supported sound file");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->channels_ = opened.info.channels;
  clip->frequency_ = opened.info.samplerate;
  clip->frames_ = opened.info.frames;
  clip->hasSource_ = clip->frames_ > 0;
  clip->encoded_ = std::move(bytes);
  if (clip->hasSource_) clip->LoadAudioData();
  return clip;
}

// A clip in state Failed is tried again on the next call, since only Loaded returns early.
bool AudioClip::LoadAudioData() {
  if (loadState_ == AudioDataLoadState::Loaded) return true;
  if (!hasSource_) return false;
  loadState_ = AudioDataLoadState::Loading;
  if (failNextLoads > 0) {
    --failNextLoads;
    loadState_ = AudioDataLoadState::Failed;
    LogConsole::LogError("AudioClip " + Name().substr(0, 256) + ": the sample data could not be loaded");
    return false;
  }
  if (!DecodeSource()) {
    samples_.clear();
    loadState_ = AudioDataLoadState::Failed;
    LogConsole::LogError("AudioClip " + Name().substr(0, 256) + ": the sample data could not be decoded");
    return false;
  }
  loadState_ = AudioDataLoadState::Loaded;
  return true;
}

bool AudioClip::UnloadAudioData() {
  // A made clip has no source to load from again: it comes back silent.
  std::vector<float>().swap(samples_);
  loadState_ = AudioDataLoadState::Unloaded;
  return true;
}

// Picks the source in order: PCM, then encoded bytes, then silence. Each successful path leaves
// exactly frames x channels samples, which GetData and SetData rely on for their offsets.
bool AudioClip::DecodeSource() {
  const std::size_t count = static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_);
  if (!pcm_.empty()) {
    samples_.assign(count, 0.0f);
    const std::size_t n = std::min(count, pcm_.size());
    // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5. Samples beyond a short PCM source
    // keep the zeros assigned above.
    for (std::size_t i = 0; i < n; ++i) samples_[i] = static_cast<float>(pcm_[i]) / 32768.0f;
    return true;
  }
  if (encoded_.empty()) {
    samples_.assign(count, 0.0f);  // a made clip loaded again after an unload: silence
    return true;
  }
  Opened opened(&encoded_);
  if (!opened.Valid()) return false;
  samples_.assign(count, 0.0f);
  const sf_count_t read = sf_readf_float(opened.file, samples_.data(), frames_);
  // The count is in frames, not samples. A short read, as from a truncated file, counts as a
  // failure, and LoadAudioData then clears the partial samples.
  return read == frames_;
}

bool AudioClip::GetData(std::span<float> out, std::int64_t offsetFrames) const {
  if (offsetFrames < 0) return false;
  std::fill(out.begin(), out.end(), 0.0f);
  if (samples_.empty() || offsetFrames >= frames_) return true;
  const std::size_t first = static_cast<std::size_t>(offsetFrames) * static_cast<std::size_t>(channels_);
  // For 100 stereo frames and offset 90, `first` is 180, so at most 20 samples are copied and the
  // rest of `out` stays 0.
  const std::size_t count = std::min(out.size(), samples_.size() - first);
  std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(first), count, out.begin());
  return true;
}

bool AudioClip::SetData(std::span<const float> samples, std::int64_t offsetFrames) {
  if (offsetFrames < 0 || samples_.empty()) return false;
  const std::size_t size = samples_.size();
  // Non-empty samples imply frames_ >= 1, so the modulo has a valid divisor. In a stereo clip of 4
  // frames, offset 5 becomes frame 1, sample index 2.
  std::size_t at = static_cast<std::size_t>(offsetFrames % frames_) * static_cast<std::size_t>(channels_);
  for (float sample : samples) {
    samples_[at] = sample;
    if (++at == size) at = 0;
  }
  return true;
}

void AudioClip::FailNextLoads(int count) { failNextLoads = std::max(0, count); }

}  // namespace Engine
