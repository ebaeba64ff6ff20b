// The integrity checksum over bytes and over host files.
#include "calc/window/checksum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct ChecksumCase {
    const char* name;
    std::vector<unsigned char> bytes;
    std::int32_t expected;
};

std::vector<unsigned char> Bytes(std::initializer_list<int> values)
{
    std::vector<unsigned char> v;
    for (int b : values)
        v.push_back(static_cast<unsigned char>(b));
    return v;
}

// 299 zero bytes, then 0x7F at position 300: 127 × 300 = 38100 is -27436 as 16 bits.
std::vector<unsigned char> ByteAtPosition300()
{
    std::vector<unsigned char> v(299, 0);
    v.push_back(0x7F);
    return v;
}

// Position 32768 reads as -32768 when multiplied: 1 × -32768.
std::vector<unsigned char> ByteAtPosition32768()
{
    std::vector<unsigned char> v(32767, 0);
    v.push_back(1);
    return v;
}

// The counter wraps: byte 65536 has position 0, byte 65537 position 1.
std::vector<unsigned char> BytesAfterWrap()
{
    std::vector<unsigned char> v(65535, 0);
    v.push_back(100);
    v.push_back(3);
    return v;
}

const ChecksumCase kCases[] = {
    {"Empty", {}, 0},
    {"Abc", Bytes({'a', 'b', 'c'}), 590},
    {"FirstByteFF", Bytes({0xFF, 'a', 'b'}), 0},
    {"StopsAtFF", Bytes({'a', 0xFF, 'b', 'c'}), 97},
    {"NegativeByte", Bytes({0xFE}), -2},
    {"NegativeBytes", Bytes({0x80, 0xFE}), -128 + -2 * 2},
    {"ProductCutTo16Bits", ByteAtPosition300(), -27436},
    {"PositionReadSigned", ByteAtPosition32768(), -32768},
    {"PositionWraps", BytesAfterWrap(), 3},
};

void PrintTo(const ChecksumCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChecksumBytesTest : public testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumBytesTest, Sums)
{
    const ChecksumCase& c = GetParam();
    EXPECT_EQ(ChecksumBytes(c.bytes.data(), c.bytes.size()), c.expected);
}

TEST_P(ChecksumBytesTest, HostFileGivesTheSameSum)
{
    const ChecksumCase& c = GetParam();
    // The temporary directory is shared with other test runs on the machine, which write the same
    // cases: the process number keeps the file this run's own.
    const auto path = std::filesystem::path(testing::TempDir()) /
                      ("checksum_" + std::string(c.name) + "_" + std::to_string(::getpid()));
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    }
    EXPECT_EQ(ChecksumHostFile(path.c_str()), c.expected);
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChecksumBytesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ChecksumCase>& info) { return info.param.name; });

TEST(ChecksumHostFile, MissingFileSumsToZero)
{
    EXPECT_EQ(ChecksumHostFile("/nonexistent/veldram/README.TXT"), 0);
    EXPECT_EQ(ChecksumHostFile(nullptr), 0);
}

// The total wraps as a 32-bit signed sum: pick for every position the byte whose cut product
// is largest, so that 70000 bytes pass 2^31; the expectation is followed in 64 bits.
TEST(ChecksumBytes, TotalWrapsAt32Bits)
{
    std::vector<unsigned char> bytes;
    long long exact = 0;
    std::uint16_t position = 1;
    for (int i = 0; i < 70000; ++i, ++position) {
        int best = 0;
        int bestValue = -1;
        for (int c = -128; c <= 127; ++c) {
            if (c == -1) // the byte 0xFF would end the sum
                continue;
            const int value = std::int16_t(std::uint16_t(c * std::int16_t(position)));
            if (value > bestValue) {
                bestValue = value;
                best = c;
            }
        }
        bytes.push_back(static_cast<unsigned char>(best));
        exact += bestValue;
    }
    ASSERT_GT(exact, 2147483647LL);
    const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(exact));
    EXPECT_EQ(ChecksumBytes(bytes.data(), bytes.size()), wrapped);
}

} // namespace
