/*
 * Pins down the TEA block cipher and the letter-string format built on it, from the bottom up.
 * Word-level results are compared with known vectors, then the byte wrappers are compared with the
 * word functions, and the string tests rest on both. A string goes from text to zero-padded blocks
 * of eight bytes, has its first block enciphered, and is spelled as two letters per byte; reading
 * reverses that path. The helpers rebuild the letter spelling independently, so tests can make
 * inputs that encryptString would not produce from ordinary text.
 */
#include "game/storage/sp_encryption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/random.h"

namespace {

// Builds a word with the lowest byte first: 0a 3a ea 41 gives 0x41ea3a0a. The cast to unsigned
// char keeps bytes such as 0xea from being sign-extended where char is signed, and widening before
// the shift keeps a high top byte from overflowing int.
std::uint32_t littleEndianWord(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

// Spells each byte as its high half counted from 'K' and its low half counted from 'A'. For
// example 0x7b gives 'K' + 7 and 'A' + 11, which is "RL".
std::string letters(const std::vector<unsigned char>& bytes)
{
    std::string out;
    for (const unsigned char b : bytes) {
        out.push_back(static_cast<char>('K' + (b >> 4)));
        out.push_back(static_cast<char>('A' + (b & 15)));
    }
    return out;
}

// Stays within 1 to 127 because a zero byte ends a text and a byte of 128 or more makes the whole
// result empty, so neither could round trip.
std::string randomText(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(engine::random::range(1, 127)));
    return text;
}

}  // namespace

// Published TEA vectors: the all-zero key and block of Wheeler and Needham's
// cipher (41ea3a0a 94baa940), and the first blocks of the Linux kernel's TEA
// self-test vectors (crypto/testmgr.h, tea_tv_template). The kernel lists its
// keys, plain and cipher texts as bytes of little-endian words; they are
// turned into words here.
TEST(SPEncryptionTest, TeaMatchesPublishedVectors)
{
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    // Sixteen zero bytes serve as the key, and the first eight of them also serve as the plain
    // block.
    const char zeros[17] = {};
    const Vector vectors[] = {
        {zeros, zeros, "\x0a\x3a\xea\x41\x40\xa9\xba\x94"},
        {"\x2b\x02\x05\x68\x06\x14\x49\x76\x77\x5d\x0e\x26\x6c\x28\x78\x43",
         "\x74\x65\x73\x74\x20\x6d\x65\x2e", "\x77\x5d\x2a\x6a\xf6\xce\x92\x09"},
        {"\x09\x65\x43\x11\x66\x44\x39\x25\x51\x3a\x16\x10\x0a\x08\x12\x6e",
         "\x6c\x6f\x6e\x67\x65\x72\x5f\x74", "\xbe\x7a\xbb\x81\x95\x2d\x1f\x1e"},
    };
    for (const auto& vector : vectors) {
        const std::uint32_t key[4] = {littleEndianWord(vector.key), littleEndianWord(vector.key + 4),
                                      littleEndianWord(vector.key + 8), littleEndianWord(vector.key + 12)};
        const std::uint32_t plain[2] = {littleEndianWord(vector.plain), littleEndianWord(vector.plain + 4)};
        const std::uint32_t cipher[2] = {littleEndianWord(vector.cipher),
                                         littleEndianWord(vector.cipher + 4)};
        // The cipher works in place, so the block is copied and plain stays available for the
        // comparison after deciphering.
        std::uint32_t v[2] = {plain[0], plain[1]};
        SPEncryption::tea_encrypt(v, key);
        EXPECT_EQ(v[0], cipher[0]);
        EXPECT_EQ(v[1], cipher[1]);
        SPEncryption::tea_decrypt(v, key);
        EXPECT_EQ(v[0], plain[0]);
        EXPECT_EQ(v[1], plain[1]);
    }
    // Repeats the all-zero vector with literal words, so this check does not depend on
    // littleEndianWord or on the byte order of the table.
    std::uint32_t v[2] = {0, 0};
    const std::uint32_t zeroKey[4] = {0, 0, 0, 0};
    SPEncryption::tea_encrypt(v, zeroKey);
    EXPECT_EQ(v[0], 0x41ea3a0au);
    EXPECT_EQ(v[1], 0x94baa940u);
}

TEST(SPEncryptionTest, ByteWrappersReadAndWriteBigEndianWords)
{
    const std::uint32_t key[4] = {0x01020304, 0x05060708, 0x090a0b0c, 0x0d0e0f10};
    unsigned char block[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    // The same block as above, as words with the highest byte first: 01 23 45 67 is 0x01234567.
    // Enciphering both forms under one key must therefore give the same eight bytes.
    std::uint32_t v[2] = {0x01234567, 0x89abcdef};
    SPEncryption::tea_encrypt(v, key);
    SPEncryption::encrypt(block, key);
    const unsigned char expected[8] = {
        static_cast<unsigned char>(v[0] >> 24), static_cast<unsigned char>(v[0] >> 16),
        static_cast<unsigned char>(v[0] >> 8),  static_cast<unsigned char>(v[0]),
        static_cast<unsigned char>(v[1] >> 24), static_cast<unsigned char>(v[1] >> 16),
        static_cast<unsigned char>(v[1] >> 8),  static_cast<unsigned char>(v[1]),
    };
    // Vectors make the comparison go by content; bare arrays would be compared by address.
    EXPECT_EQ(std::vector<unsigned char>(block, block + 8),
              std::vector<unsigned char>(expected, expected + 8));
    SPEncryption::decrypt(block, key);
    const unsigned char original[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    EXPECT_EQ(std::vector<unsigned char>(block, block + 8),
              std::vector<unsigned char>(original, original + 8));
}

TEST(SPEncryptionTest, TheGameKeyIsTheBuildSetting)
{
    const std::uint32_t words[] = {PRISMO_CIPHER_KEY_WORDS};
    // The parentheses around the braced key are needed because the preprocessor would otherwise
    // split the macro argument at its commas.
    EXPECT_EQ(SPEncryption::gameKey(), (SPEncryption::Key{words[0], words[1], words[2], words[3]}));
}

TEST(SPEncryptionTest, LetterStringsAreTwoCapitalsPerByteOfWholeBlocks)
{
    // A fixed seed lets a failing text be reproduced, and seeding inside the test keeps it
    // independent of which tests ran before.
    engine::random::seed(3);
    EXPECT_EQ(SPEncryption::encryptString(""), "");
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string cipher = SPEncryption::encryptString(randomText(length));
        // The length is rounded up to whole blocks and doubled: 8 bytes give 16 letters, 9 bytes
        // give 32. Empty text is the exception checked above, as it gives no letters at all.
        ASSERT_EQ(cipher.size(), 2 * ((length + 7) / 8 * 8)) << length;
        for (std::size_t i = 0; i < cipher.size(); i += 2) {
            ASSERT_TRUE(cipher[i] >= 'K' && cipher[i] <= 'Z') << cipher;
            ASSERT_TRUE(cipher[i + 1] >= 'A' && cipher[i + 1] <= 'P') << cipher;
        }
    }
}

TEST(SPEncryptionTest, EveryTextOfBytesOneTo127RoundTrips)
{
    engine::random::seed(11);
    for (std::size_t length = 1; length <= 40; ++length) {
        for (int value = 1; value <= 127; ++value) {
            // Each byte value at a moving position, among random companions.
            std::string text = randomText(length);
            // The position is the value modulo the length, so 127 in a text of 5 bytes lands at
            // index 2. This puts values both inside and beyond the first block.
            text[static_cast<std::size_t>(value) % length] = static_cast<char>(value);
            ASSERT_EQ(SPEncryption::decryptString(SPEncryption::encryptString(text)), text)
                << "length " << length << " value " << value;
        }
    }
    const std::string all = [] {
        std::string s;
        for (int b = 1; b <= 127; ++b) s.push_back(static_cast<char>(b));
        return s;
    }();
    EXPECT_EQ(SPEncryption::decryptString(SPEncryption::encryptString(all)), all);
}

TEST(SPEncryptionTest, OnlyTheFirstBlockIsEnciphered)
{
    const std::string a = SPEncryption::encryptString("12345678-tail-one");
    const std::string b = SPEncryption::encryptString("12345678+TAIL+TWO");
    // Both texts have 17 bytes, which are padded to 24 and spelled as 48 letters. The first 16
    // letters stand for the shared "12345678".
    ASSERT_EQ(a.size(), 48u);
    EXPECT_EQ(a.substr(0, 16), b.substr(0, 16));
    EXPECT_NE(a.substr(16), b.substr(16));
    // From byte 8 on the letters spell the plain bytes (then the zero padding).
    const std::string tail = "-tail-one";
    std::vector<unsigned char> plain(tail.begin(), tail.end());
    // The nine tail bytes fill up to two whole blocks, matching the 32 letters after the first
    // block.
    plain.resize(16, 0);
    EXPECT_EQ(a.substr(16), letters(plain));
}

// Covers what decryptString does with input that is too short, odd in length or holds bytes
// outside 1 to 127. The hand-made blocks are enciphered with the game key because the one-argument
// decryptString reads with that key.
TEST(SPEncryptionTest, InvalidTextsDecipherToNothing)
{
    const SPEncryption::Key& key = SPEncryption::gameKey();
    unsigned char zeroFirst[8] = {0, 'a', 'b', 'c', 'd', 'e', 'f', 'g'};
    SPEncryption::encrypt(zeroFirst, key.data());
    const std::string zeroFirstLetters = letters(std::vector<unsigned char>(zeroFirst, zeroFirst + 8));
    unsigned char zeroThird[8] = {'a', 'b', 0, 'c', 'd', 'e', 'f', 'g'};
    SPEncryption::encrypt(zeroThird, key.data());
    const std::string zeroThirdLetters = letters(std::vector<unsigned char>(zeroThird, zeroThird + 8));
    const std::string valid = SPEncryption::encryptString("coins");
    // 16 places past a high letter the byte's low eight bits are the same again.
    std::string shiftedHighLetters = valid;
    // Steps by two to move only the high letters. Even 'Z' (90) becomes 106, which still fits in a
    // signed char.
    for (std::size_t i = 0; i < shiftedHighLetters.size(); i += 2) shiftedHighLetters[i] += 16;

    struct Case {
        std::string name, input, expected;
    };
    // A zero byte keeps the text before it, but a byte of 128 or more discards everything: "caf"
    // and "12345678" are not returned from the two cases that begin with them.
    const Case cases[] = {
        {"empty", "", ""},
        {"one letter", "K", ""},
        {"fifteen letters", valid.substr(0, 15), ""},
        {"odd last letter ignored", valid + "Q", "coins"},
        {"zero first byte", zeroFirstLetters, ""},
        {"zero byte ends the text", zeroThirdLetters, "ab"},
        {"byte of 128 or more", SPEncryption::encryptString("caf\xc3\xa9"), ""},
        {"high byte after the first block", SPEncryption::encryptString("12345678\x80"), ""},
        {"high letters past 'Z' wrap by their low bits", shiftedHighLetters, "coins"},
    };
    for (const auto& c : cases) EXPECT_EQ(SPEncryption::decryptString(c.input), c.expected) << c.name;
}

TEST(SPEncryptionTest, TextsWrittenUnderOneKeyReadBackOnlyUnderIt)
{
    // The checks against the default key need a game key that differs from this one.
    const SPEncryption::Key other = {1, 2, 3, 4};
    const std::string text = "{\"coins\":500}";
    const std::string cipher = SPEncryption::encryptString(text, other);
    EXPECT_NE(cipher, SPEncryption::encryptString(text));
    EXPECT_EQ(SPEncryption::decryptString(cipher, other), text);
    EXPECT_NE(SPEncryption::decryptString(cipher), text);
}
