// A scratch working folder for KVZ and simulated scales on 127.0.0.N.
#pragma once

#include "KvzRunner.h"
#include "ScaleSimulator.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kvztest {

inline std::string Ip(int n)
{
    return scalesim::ScaleSimulator::address(n);
}

inline std::string Port(int n)
{
    return std::to_string(scalesim::ScaleSimulator::port(n));
}

inline scalesim::Bytes Hex(const std::string& text)
{
    scalesim::Bytes bytes;
    EXPECT_TRUE(scalesim::parseHex(text, bytes)) << text;
    return bytes;
}

// A record as the suite writes it: 4 key bytes, the 2-byte whole length,
// then filler up to `size` bytes.
inline std::string RecordHex(std::uint32_t key, std::size_t size)
{
    return scalesim::recordHex(key, size);
}

inline std::vector<scalesim::Bytes> Frames(const std::vector<scalesim::Command>& commands)
{
    std::vector<scalesim::Bytes> frames;
    for (const auto& command : commands)
        frames.push_back(command.frame);
    return frames;
}

class ScaleTest : public ::testing::Test {
protected:
    void Start(const std::vector<int>& scales)
    {
        std::string error;
        ASSERT_TRUE(sim.start(scales, &error)) << error;
    }
    std::vector<std::string> Result() const { return SplitLines(folder.read("result")); }

    scalesim::ScaleSimulator sim;
    KvzFolder folder;
};

} // namespace kvztest
