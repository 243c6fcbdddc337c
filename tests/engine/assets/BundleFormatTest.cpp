/*
 * Checks the bundle writer and reader against each other, then feeds the reader damaged bytes.
 * Bundles are built in memory by Writer, edited in place as plain strings and reopened with
 * AssetBundle::FromBytes; one test goes through a real file instead. The edits rely on fixed
 * positions: a 64-byte header, then the index, then the entry data. The header carries a digest of
 * the index, so an edit inside the index needs a Reseal, or the reader stops at the digest before
 * the intended check.
 */
#include "engine/assets/BundleFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using bundle::Writer;

// The damage tests lean on this exact content and order. The first name fixes where the later
// index fields sit, and the empty entry comes last without adding data, so the bundle ends in
// video bytes.
std::string ThreeEntryBundle() {
  Writer w;
  EXPECT_TRUE(w.Add("Assets/BundlePackages/Episode1/e1.asset", AssetType::Text, R"({"taregetList":["e1"]})"));
  EXPECT_TRUE(w.Add("E1_StoryVideo", AssetType::VideoClip, std::string(300, 'v')));
  EXPECT_TRUE(w.Add("empty", AssetType::Text, ""));
  return w.Build();
}

// Writes the low bytes of v in little-endian order over existing characters: 1000 in two bytes
// becomes 0xE8, 0x03. The string is not grown, so positions at to at + bytes - 1 must already be
// there.
void PutLe(std::string& s, std::size_t at, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Rewrites the index digest so that a change to the index reaches the checks behind it.
void Reseal(std::string& b) {
  std::uint64_t indexSize = 0;
  // The size is stored low byte first, so going from the highest byte down rebuilds it. The cast
  // keeps bytes of 0x80 and above from being sign-extended.
  for (int i = 7; i >= 0; --i) indexSize = (indexSize << 8) | static_cast<std::uint8_t>(b[16 + i]);
  if (64 + indexSize > b.size()) return;
  auto d = bundle::Sha256(std::string_view(b).substr(64, indexSize));
  std::memcpy(b.data() + 32, d.data(), d.size());
}

TEST(BundleFormatTest, RoundTripThroughAFile) {
  testing::TempDir dir;
  Writer w;
  ASSERT_TRUE(w.Add("greeting", AssetType::Text, "hello"));
  ASSERT_TRUE(w.Add("binary", AssetType::Text, std::string("\0\x01\xff", 3)));
  auto written = w.WriteFile(dir / "sub/e1_assets_all.bundle");
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_FALSE(std::filesystem::exists(dir / "sub/e1_assets_all.bundle.part"));

  auto b = AssetBundle::Open(dir / "sub/e1_assets_all.bundle");
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ(b.value()->name(), "e1_assets_all");
  ASSERT_EQ(b.value()->entries().size(), 2u);
  EXPECT_EQ(b.value()->entries()[0].name, "greeting");
  auto text = b.value()->LoadAsset("greeting", AssetType::Text);
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(AssetAs<TextAsset>(text.value())->text, "hello");
  EXPECT_EQ(AssetAs<TextAsset>(b.value()->LoadAsset("binary").value())->text, std::string("\0\x01\xff", 3));
  EXPECT_EQ(written.value(), std::filesystem::file_size(dir / "sub/e1_assets_all.bundle"));
}

TEST(BundleFormatTest, TheSameEntriesGiveTheSameBytes) { EXPECT_EQ(ThreeEntryBundle(), ThreeEntryBundle()); }

TEST(BundleFormatTest, WriterRefusesBadAndRepeatedNames) {
  Writer w;
  EXPECT_TRUE(w.Add("a", AssetType::Text, ""));
  EXPECT_FALSE(w.Add("a", AssetType::Sprite, ""));
  EXPECT_FALSE(w.Add("", AssetType::Text, ""));
  EXPECT_FALSE(w.Add("tab\there", AssetType::Text, ""));
  EXPECT_FALSE(w.Add(std::string(1025, 'x'), AssetType::Text, ""));
  EXPECT_FALSE(w.Add("b", AssetType::Any, ""));
  EXPECT_EQ(w.size(), 1u);
}

TEST(BundleFormatTest, AskingForAnotherKindOrAMissingKeyIsAnError) {
  auto b = AssetBundle::FromBytes("t", ThreeEntryBundle()).value();
  auto wrong = b->LoadAsset("E1_StoryVideo", AssetType::Text);
  ASSERT_FALSE(wrong.ok());
  EXPECT_NE(wrong.error().find("is a VideoClip, not a Text"), std::string::npos) << wrong.error();
  EXPECT_FALSE(b->LoadAsset("nothing").ok());
  b->Close();
  EXPECT_FALSE(b->LoadAsset("empty").ok());
}

// Each case damages a good bundle; every one must be refused with an error naming the fault.
TEST(BundleFormatTest, DamagedBundlesAreErrors) {
  const std::string good = ThreeEntryBundle();
  const std::size_t index = 64;
  const std::size_t firstNameLength = 39;  // "Assets/BundlePackages/Episode1/e1.asset"
  // An index entry starts with a two-byte name length, the name, one kind byte and one flags byte,
  // then the offset and the size in eight bytes each. With the index at 64, the first kind is at
  // 64 + 2 + 39 = 105, the flags at 106, the offset at 107 and the size at 115.
  const std::size_t firstKind = index + 2 + firstNameLength;
  const std::size_t firstOffset = firstKind + 2;
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    // A fragment of the error text, so a case passes only when the reader stops at the intended
    // check and not at an earlier one.
    const char* expect;
  };
  // A cut to 40 bytes ends inside the header, one to 100 inside the first index entry. Version,
  // entry count and index size lie outside the digested range and need no Reseal; the flipped
  // index byte is left unsealed because the mismatch is what that case is after.
  const Case cases[] = {
      {"empty file", [](std::string& b) { b.clear(); }, "shorter than its header"},
      {"half a header", [](std::string& b) { b.resize(40); }, "shorter than its header"},
      {"cut in the index", [](std::string& b) { b.resize(100); }, "truncated"},
      {"cut in the data", [](std::string& b) { b.pop_back(); }, "truncated"},
      {"one byte too many", [](std::string& b) { b.push_back('x'); }, "trailing bytes"},
      {"wrong magic", [](std::string& b) { b[0] = 'X'; }, "wrong magic"},
      {"future version", [](std::string& b) { PutLe(b, 8, 2, 4); }, "version"},
      {"entry count too high", [](std::string& b) { PutLe(b, 12, 1u << 21, 4); }, "too many entries"},
      {"more entries than the index holds", [](std::string& b) { PutLe(b, 12, 1000, 4); }, "too small"},
      {"index larger than the file", [](std::string& b) { PutLe(b, 16, 1ull << 40, 8); }, "index size"},
      {"index byte flipped", [&](std::string& b) { b[index + 5] ^= 1; }, "digest mismatch"},
      {"zero name length",
       [&](std::string& b) {
         PutLe(b, index, 0, 2);
         Reseal(b);
       },
       "name length"},
      {"name length past the index",
       [&](std::string& b) {
         PutLe(b, index, 1000, 2);
         Reseal(b);
       },
       "ends inside"},
      {"control character in a name",
       [&](std::string& b) {
         b[index + 3] = '\n';
         Reseal(b);
       },
       "bad name"},
      {"unknown kind",
       [&](std::string& b) {
         b[firstKind] = 9;
         Reseal(b);
       },
       "unknown kind"},
      {"unknown flags",
       [&](std::string& b) {
         b[firstKind + 1] = 1;
         Reseal(b);
       },
       "unknown flags"},
      {"data before the index ends",
       [&](std::string& b) {
         PutLe(b, firstOffset, 10, 8);
         Reseal(b);
       },
       "outside"},
      {"data past the end",
       [&](std::string& b) {
         PutLe(b, firstOffset + 8, 1ull << 62, 8);
         Reseal(b);
       },
       "outside"},
      {"size overflowing with the offset",
       [&](std::string& b) {
         // The size is 2^64 - 6, so adding it to an offset of, say, 300 wraps round to 294, which
         // looks as if it lay inside the file. Comparing offset + size with the file length would
         // let it through.
         PutLe(b, firstOffset + 8, ~0ull - 5, 8);
         Reseal(b);
       },
       "outside"},
      {"overlapping entries",
       [&](std::string& b) {
         // The first payload is 22 bytes, so a size of 30 reaches into the video data behind it
         // while staying inside the file. A range check alone does not catch this.
         PutLe(b, firstOffset + 8, 30, 8);
         Reseal(b);
       },
       "overlap"},
      {"two entries with one name",
       [](std::string& b) {
         Writer w;
         w.Add("x", AssetType::Text, "1");
         w.Add("y", AssetType::Text, "2");
         b = w.Build();
         // Writer refuses a repeated name, so the duplicate is made by renaming y to x in the
         // built bytes. The search starts at 64 to skip the header, whose digest could contain the
         // same byte value.
         b[b.find('y', 64)] = 'x';
         Reseal(b);
       },
       "two entries"},
  };
  for (const auto& c : cases) {
    std::string b = good;
    c.damage(b);
    auto opened = AssetBundle::FromBytes("damaged", b);
    ASSERT_FALSE(opened.ok()) << c.name;
    EXPECT_NE(opened.error().find(c.expect), std::string::npos) << c.name << ": " << opened.error();
  }
}

TEST(BundleFormatTest, CorruptEntryDataIsFoundWhenTheEntryIsRead) {
  std::string b = ThreeEntryBundle();
  b[b.size() - 10] ^= 0x40;  // inside the video entry's bytes
  auto opened = AssetBundle::FromBytes("d", b);
  ASSERT_TRUE(opened.ok()) << "the index is intact";
  auto e = opened.value()->Find("E1_StoryVideo");
  ASSERT_NE(e, nullptr);
  auto bytes = opened.value()->ReadEntry(*e);
  ASSERT_FALSE(bytes.ok());
  EXPECT_NE(bytes.error().find("digest mismatch"), std::string::npos);
  EXPECT_TRUE(opened.value()->LoadAsset("empty").ok()) << "other entries still load";
}

TEST(BundleFormatTest, AnEntryOfAnotherBundleIsReadByItsName) {
  auto a = AssetBundle::FromBytes("a", ThreeEntryBundle()).value();
  Writer w;
  w.Add("E1_StoryVideo", AssetType::VideoClip, "other bytes");
  w.Add("only-here", AssetType::Text, "x");
  auto b = AssetBundle::FromBytes("b", w.Build()).value();
  // The entry comes from b, where it describes 11 bytes, yet a returns its own 300: the name is
  // looked up again and the foreign offset and size are not used.
  auto r = a->ReadEntry(*b->Find("E1_StoryVideo"));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), std::string(300, 'v'));
  EXPECT_FALSE(a->ReadEntry(*b->Find("only-here")).ok());
}

// Thousands of deterministic mutations of a good bundle (byte flips, overwrites with boundary
// values, cuts, inserted bytes, resealed indexes): none may crash or read outside its buffer
// (run under the sanitizers), and whatever opens must load or refuse each entry cleanly.
TEST(BundleFormatTest, MutatedBundlesNeverCrashTheReader) {
  const std::string good = ThreeEntryBundle();
  std::mt19937_64 rng(20240611);
  int opened = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string b = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    // A cut can leave the string empty, and rng() % b.size() would then divide by zero, so the
    // loop stops there.
    for (int k = 0; k < edits && !b.empty(); ++k) {
      std::size_t at = rng() % b.size();
      switch (rng() % 6) {
        case 0:
          b[at] ^= static_cast<char>(1u << (rng() % 8));
          break;
        case 1:
          b[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? 0 : 0xff);
          break;
        case 2:
          b.resize(at);
          break;
        case 3:
          b.insert(at, 1, static_cast<char>(rng()));
          break;
        case 4: {
          // 63 and 64 straddle the header size, good.size() is the undamaged length, and the last
          // two, 2^64 - 1 and 2^32, probe wrapping and truncation to 32 bits. Writes narrower than
          // eight bytes keep only the low part.
          const std::uint64_t values[] = {0, 1, 63, 64, good.size(), ~0ull, 1ull << 32};
          // The bound uses eight bytes, the widest write that can be drawn here, whatever the
          // actual width.
          if (at + 8 <= b.size()) PutLe(b, at, values[rng() % 7], 1 + static_cast<int>(rng() % 8));
          break;
        }
        case 5:
          PutLe(b, 24, b.size(), 8);
          break;  // keep the declared size right
      }
    }
    // About half the rounds reseal, so both the digest check and the index parsing behind it get
    // mutated input.
    if (rng() % 2) Reseal(b);
    auto bundle = AssetBundle::FromBytes("m", b);
    if (!bundle.ok()) {
      EXPECT_FALSE(bundle.error().empty());
      continue;
    }
    ++opened;
    for (const auto& e : bundle.value()->entries()) {
      auto a = bundle.value()->LoadAsset(e.name);
      if (!a.ok()) {
        EXPECT_FALSE(a.error().empty());
      }
    }
  }
  EXPECT_GT(opened, 0) << "some mutations keep a readable bundle, so entry loading is exercised too";
}

}  // namespace
}  // namespace engine
