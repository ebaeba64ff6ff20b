// The integrity checksum of the two shipped text files (README.TXT, REGISTER.HLP).
//
// Pure functions over bytes and host files, so that the build's own tool
// (tools/checksum_header.cpp) computes the expected values with exactly this code.
#pragma once

#include <cstddef>
#include <cstdint>

// The checksum of a byte sequence: each byte, as a signed 8-bit value, times its 16-bit
// position counter (starting at 1, wrapping), cut to a signed 16-bit product and summed into
// a signed 32-bit total. A byte 0xFF ends the sum; it and everything after it count for
// nothing.
std::int32_t ChecksumBytes(const unsigned char* data, std::size_t size);

// The checksum of a host file read in binary mode, or 0 when it cannot be opened.
std::int32_t ChecksumHostFile(const char* hostPath);
