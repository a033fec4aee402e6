#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes that come from outside (a bank file, a reply of the instrument or of the cloud
// service) made into text: the one place that decides between UTF-8 and Latin-1.

/** The length of the sequence a UTF-8 lead byte starts (0 for a byte that starts none). */
std::size_t utf8SequenceLength (std::uint8_t lead) noexcept;

/** Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. */
bool isStrictUtf8 (const std::uint8_t* bytes, std::size_t size) noexcept;

/** The bytes before the first zero byte as valid UTF-8: each strict UTF-8 sequence as it
    stands, and each byte that starts none as one character (Latin-1). */
std::string utf8FromOutsideBytes (const std::uint8_t* bytes, std::size_t size);

/** The bytes as valid UTF-8 for a text made inside the program (a name the system gave, say,
    holding a lone surrogate): each strict UTF-8 sequence as it stands, each byte that starts
    none replaced by U+FFFD. Zero bytes are kept. */
std::string utf8WithReplacements (const std::uint8_t* bytes, std::size_t size);
