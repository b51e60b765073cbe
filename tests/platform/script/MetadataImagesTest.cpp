// Supplementary metadata images: what is taken in, what is refused, and that the caller's buffer is free
// once the load returns.
#include "platform/script/MetadataImages.h"

#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Script::LoadImageErrorCode;
using Script::MetadataImages;

class MetadataImagesTest : public ::testing::Test {
 protected:
  void SetUp() override { TestSupport::ResetProcessState(); }
  void TearDown() override { TestSupport::ResetProcessState(); }
};

std::vector<std::uint8_t> Payload(std::size_t size) {
  std::vector<std::uint8_t> payload(size);
  for (std::size_t i = 0; i < size; ++i) payload[i] = std::uint8_t(i * 31 + 7);
  return payload;
}

TEST_F(MetadataImagesTest, GoodImagesAreTakenInAndTheBufferMayBeOverwritten) {
  for (std::size_t size : {0u, 1u, 2048u, 70000u}) {
    auto image = MetadataImages::Encode(Payload(size));
    ASSERT_EQ(image.size(), MetadataImages::kHeaderSize + size);
    EXPECT_EQ(MetadataImages::LoadMetadataForAOTAssembly(image.data(), image.size(), 0), LoadImageErrorCode::OK)
        << size;
    std::fill(image.begin(), image.end(), 0);
  }
  EXPECT_EQ(MetadataImages::LoadedCount(), 4u);
}

TEST_F(MetadataImagesTest, DamagedImagesAndOtherModesAreRefused) {
  const auto good = MetadataImages::Encode(Payload(300));
  auto flipped = [&](std::size_t at) {
    auto image = good;
    image[at] ^= 0x01;
    return image;
  };
  auto longer = good;
  longer.push_back(0);
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"header cut", {good.begin(), good.begin() + 10}},
      {"payload cut", {good.begin(), good.end() - 1}},
      {"trailing byte", longer},
      {"magic", flipped(0)},
      {"version", flipped(4)},
      {"length", flipped(8)},
      {"checksum", flipped(12)},
      {"payload byte", flipped(200)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MetadataImages::LoadMetadataForAOTAssembly(c.bytes.data(), c.bytes.size(), 0),
              LoadImageErrorCode::BAD_IMAGE_FORMAT)
        << c.label;
  EXPECT_EQ(MetadataImages::LoadMetadataForAOTAssembly(nullptr, good.size(), 0),
            LoadImageErrorCode::BAD_IMAGE_FORMAT);
  for (int mode : {1, -1})
    EXPECT_EQ(MetadataImages::LoadMetadataForAOTAssembly(good.data(), good.size(), mode),
              LoadImageErrorCode::UNSUPPORTED_MODE);
  EXPECT_EQ(MetadataImages::LoadedCount(), 0u);
}

}  // namespace
