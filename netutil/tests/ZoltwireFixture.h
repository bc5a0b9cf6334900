#pragma once
// The older driver Zoltwire run as a program in a scratch working folder,
// against simulated scales. Zoltwire's tests use scales 220-253.
#include "ScaleSimulator.h"
#include "tests/support/child/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zd::zoltwire::test {

// A record as the scales keep it: 4 key bytes, the 2-byte whole length, then
// filler up to size bytes.
std::string RecordHex(std::uint32_t key, std::size_t size);

// Every "@" followed by a digit d becomes the address of the d-th scale of
// the test (@1, @2), so that one text names whatever scales a case uses.
std::string WithAddresses(std::string text, const std::vector<int>& scales);

class ZoltwireTest : public ::testing::Test {
protected:
    ZoltwireTest();
    ~ZoltwireTest() override;

    void Start(const std::vector<int>& scales);
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    bool Exists(const std::string& name) const;
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& text) const;
    const std::string& Folder() const { return folder_; }

    // Zoltwire with these arguments in the working folder; the waits for a
    // scale shortened to 5 percent (150 ms for a connect, 1.5 s for a
    // receive) and names resolved by the hosts file, when one is given. A
    // prepare step runs in the child in place of the change of folder.
    zd::test::ChildResult Run(const std::vector<std::string>& args, const std::string& hostsFile = "",
                              std::function<int()> prepare = {}) const;

    scalesim::ScaleSimulator sim;

private:
    std::string folder_;
};

} // namespace zd::zoltwire::test
