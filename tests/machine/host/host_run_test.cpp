#include "machine/host/host_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "machine/machine.h"

namespace vortel {
namespace {

bool frontEndOpen = false;

class QuietFrontEnd : public FrontEnd {
  public:
    QuietFrontEnd() { frontEndOpen = true; }
    ~QuietFrontEnd() override { frontEndOpen = false; }
    QuietFrontEnd(const QuietFrontEnd&) = delete;
    QuietFrontEnd& operator=(const QuietFrontEnd&) = delete;
    void present(const Console&) override {}
    void takeKeys(KeyBuffer&) override {}
    void sleep(double) override {}
    void bell() override {}
    void repaintAll() override {}
};

// A host whose files are kept elsewhere (as the page's are): the record is
// there and cannot be read.
class UnreadableRecordPlatform : public HostPlatform {
  public:
    using HostPlatform::HostPlatform;

  protected:
    ReadResult readStoredFile(const std::string& name) override {
        fileNotes().failures[name] = "planted";
        return {{}, ErrorCode::PathFileAccessError};
    }
};

int readRecordAndEnd(Machine& machine) {
    machine.files.setErrorTrap(true);
    try {
        machine.files.openFile("VORTEL.TOP", 1, FileMode::Read);
    } catch (const RuntimeError&) {
        // passed over, as the game passes over a record it cannot read
    }
    return 0;
}

struct Told {
    int status = -1;
    std::string farewell;
    bool frontEndWasOpen = true;
};

HostServices servicesTelling(Told& told) {
    HostServices services;
    services.openFrontEnd = [] { return std::make_unique<QuietFrontEnd>(); };
    services.tellEnd = [&told](int status, const std::string& farewell) {
        told = {status, farewell, frontEndOpen};
    };
    return services;
}

// The page's run: its own platform's notes reach the end it is told, once
// the front end is gone, as the terminal's reach standard error.
TEST(HostRun, GivenPlatformsNotesReachTheGivenEnd) {
    Told told;
    HostServices services = servicesTelling(told);
    services.openPlatform = [](FrontEnd& frontEnd, ToneSink& tones) {
        return std::make_unique<UnreadableRecordPlatform>(frontEnd, tones);
    };
    EXPECT_EQ(runOnHost(readRecordAndEnd, services), 0);
    EXPECT_EQ(told.status, 0);
    EXPECT_NE(told.farewell.find("VORTEL.TOP: could not be read (planted) in "), std::string::npos)
        << told.farewell;
    EXPECT_FALSE(told.frontEndWasOpen);
}

TEST(HostRun, FrontEndThatCannotOpenIsStatusOneWithTheReason) {
    Told told;
    HostServices services = servicesTelling(told);
    services.openFrontEnd = []() -> std::unique_ptr<FrontEnd> {
        throw std::runtime_error("no display");
    };
    EXPECT_EQ(runOnHost(readRecordAndEnd, services), 1);
    EXPECT_EQ(told.status, 1);
    EXPECT_EQ(told.farewell, "vortel: no display\n");
}

}  // namespace
}  // namespace vortel
