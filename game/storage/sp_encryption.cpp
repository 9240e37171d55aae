/*
 * Turns text into capital letters and back, under the build's key or a given one. Encoding pads
 * the text with zeros to whole blocks, enciphers the first block in place and spells each byte as
 * two letters; decoding undoes these steps in reverse and reads up to the first zero. The block
 * functions convert eight bytes to two words for the TEA cycles and back, so both directions
 * depend on the same byte order.
 */
#include "game/storage/sp_encryption.h"

#include <iterator>
#include <vector>

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9;
constexpr std::size_t kBlock = 8;

// The build's key (PRISMO_CIPHER_KEY); everything already stored was written under it.
constexpr std::uint32_t kKeyWords[] = {PRISMO_CIPHER_KEY_WORDS};
static_assert(std::size(kKeyWords) == 4, "PRISMO_CIPHER_KEY must hold four 32-bit words");
const SPEncryption::Key _key = {kKeyWords[0], kKeyWords[1], kKeyWords[2], kKeyWords[3]};

std::uint32_t readWord(const unsigned char* bytes)
{
    // Each byte is widened before its shift, as a promoted int would overflow for a top byte of
    // 128 or more. Bytes 01 02 03 04 give 0x01020304.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void writeWord(std::uint32_t word, unsigned char* bytes)
{
    bytes[0] = static_cast<unsigned char>(word >> 24);
    bytes[1] = static_cast<unsigned char>(word >> 16);
    bytes[2] = static_cast<unsigned char>(word >> 8);
    bytes[3] = static_cast<unsigned char>(word);
}

}  // namespace

void SPEncryption::tea_encrypt(std::uint32_t v[2], const std::uint32_t k[4])
{
    std::uint32_t v0 = v[0], v1 = v[1], sum = 0;
    for (int cycle = 0; cycle < 32; ++cycle) {
        sum += kDelta;
        v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        // Uses the v0 just changed, so decryption has to undo v1 first. The additions wrap at 32
        // bits, which subtraction reverses exactly.
        v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
    }
    v[0] = v0;
    v[1] = v1;
}

void SPEncryption::tea_decrypt(std::uint32_t v[2], const std::uint32_t k[4])
{
    // The sum that encryption ends on, wrapped to 32 bits: 0xC6EF3720. Taking delta off after each
    // cycle brings it back to 0.
    std::uint32_t v0 = v[0], v1 = v[1], sum = kDelta * 32;
    for (int cycle = 0; cycle < 32; ++cycle) {
        v1 -= ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
        v0 -= ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        sum -= kDelta;
    }
    v[0] = v0;
    v[1] = v1;
}

void SPEncryption::encrypt(unsigned char block[8], const std::uint32_t k[4])
{
    std::uint32_t v[2] = {readWord(block), readWord(block + 4)};
    tea_encrypt(v, k);
    writeWord(v[0], block);
    writeWord(v[1], block + 4);
}

void SPEncryption::decrypt(unsigned char block[8], const std::uint32_t k[4])
{
    std::uint32_t v[2] = {readWord(block), readWord(block + 4)};
    tea_decrypt(v, k);
    writeWord(v[0], block);
    writeWord(v[1], block + 4);
}

const SPEncryption::Key& SPEncryption::gameKey()
{
    return _key;
}

std::string SPEncryption::encryptString(const std::string& text)
{
    return encryptString(text, _key);
}

std::string SPEncryption::decryptString(const std::string& text)
{
    return decryptString(text, _key);
}

bool SPEncryption::isEncipheredText(const std::string& letters)
{
    // Invalid letters decipher to an empty text, which encodes to an empty string and so cannot
    // match. An odd letter count fails too, since encoding gives an even number.
    return !letters.empty() && encryptString(decryptString(letters)) == letters;
}

std::string SPEncryption::encryptString(const std::string& text, const Key& key)
{
    if (text.empty()) return std::string();
    // Rounds up to whole blocks: 11 bytes take (11 + 7) / 8 * 8 = 16, hence 32 letters.
    std::vector<unsigned char> buffer((text.size() + kBlock - 1) / kBlock * kBlock, 0);
    std::copy(text.begin(), text.end(), buffer.begin());
    // Only the first block is enciphered; the stored form has always been this way.
    encrypt(buffer.data(), key.data());

    std::string letters;
    letters.reserve(buffer.size() * 2);
    for (const unsigned char byte : buffer) {
        // Byte 0x3A becomes 'N' (K + 3) and then 'K' (A + 10).
        letters.push_back(static_cast<char>('K' + (byte >> 4)));
        letters.push_back(static_cast<char>('A' + (byte & 15)));
    }
    return letters;
}

std::string SPEncryption::decryptString(const std::string& text, const Key& key)
{
    if (text.empty()) return std::string();
    const std::size_t count = text.size() / 2;  // a last odd letter is ignored
    // Less than one block was never written by encryptString: nothing to decipher.
    if (count < kBlock) return std::string();

    std::vector<unsigned char> buffer(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int high = static_cast<unsigned char>(text[2 * i]) - 'K';
        const int low = static_cast<unsigned char>(text[2 * i + 1]) - 'A';
        // Letters outside the encoding's ranges still give a byte, the low eight bits.
        buffer[i] = static_cast<unsigned char>((high * 16) | low);
    }
    decrypt(buffer.data(), key.data());

    std::string plain;
    for (const unsigned char byte : buffer) {
        // One such byte voids the whole result, including characters already collected; bytes
        // behind a zero are not looked at.
        if (byte >= 128) return std::string();
        if (byte == 0) break;
        plain.push_back(static_cast<char>(byte));
    }
    return plain;
}
