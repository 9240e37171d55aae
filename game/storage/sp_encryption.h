#pragma once

#include <array>
#include <cstdint>
#include <string>

// The game's string cipher. Any short text of bytes 1 to 127 becomes a string
// of capital letters and back: the first eight bytes are enciphered with TEA
// under the game's key, and every byte is then written as two letters (high
// nibble 'K'..'Z', low nibble 'A'..'P'). The settings store and the
// enciphered files rest on it, so its output must never change for a key.
class SPEncryption {
public:
    using Key = std::array<std::uint32_t, 4>;

    // TEA as Wheeler and Needham published it: 32 cycles, delta 0x9E3779B9.
    static void tea_encrypt(std::uint32_t v[2], const std::uint32_t k[4]);
    static void tea_decrypt(std::uint32_t v[2], const std::uint32_t k[4]);

    // One 8-byte block as two big-endian words (byte 0 is the top byte of the first).
    static void encrypt(unsigned char block[8], const std::uint32_t k[4]);
    static void decrypt(unsigned char block[8], const std::uint32_t k[4]);

    // Letters for a text; empty for an empty text.
    static std::string encryptString(const std::string& text);
    // The text behind letters; empty for an empty or invalid input (shorter
    // than one block, or deciphering to a byte of 128 or more). A zero byte
    // ends the text.
    static std::string decryptString(const std::string& text);
    // Whether `letters` are exactly what encryptString gives for some non-empty
    // valid text. A letter changed by hand almost always breaks this, even where
    // the deciphered text alone would still pass.
    static bool isEncipheredText(const std::string& letters);

    // The same under an explicit key; the one-argument forms use the game's key.
    static std::string encryptString(const std::string& text, const Key& key);
    static std::string decryptString(const std::string& text, const Key& key);

    // The game's key, chosen when the game is built.
    static const Key& gameKey();
};
