#include "machine/host/web/web_platform.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "machine/host/host_files.h"
#include "machine/host/host_messages.h"
#include "machine/host/web/web_front_end.h"
#include "machine/machine.h"

// The page's storage (page/record-store.js), through the module. Each call
// that waits on the browser sets the game's stack aside meanwhile.
// clang-format off
// The length of the stored file (its bytes kept for vortelTakeRead), -1
// when there is none, -2 when it cannot be read (the reason kept).
EM_ASYNC_JS(int, vortelReadStored, (const char* name), {
    return await Module.vortelPage.readFile(UTF8ToString(name));
});
EM_JS(void, vortelTakeRead, (std::uint8_t* out), {
    Module.vortelPage.takeRead(HEAPU8, out);
});
// 0 once stored, 1 stored with the unreadable file kept aside (its name
// kept), -1 refused (the reason kept); the stored file is as it was then.
EM_ASYNC_JS(int, vortelWriteStored, (const char* name, const std::uint8_t* bytes, int size), {
    return await Module.vortelPage.writeFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// A hold's number (above 0) once the page's files are held, 0 when the
// hold could not be had (the reason kept).
EM_ASYNC_JS(int, vortelHoldStored, (), {
    return await Module.vortelPage.holdFiles();
});
EM_JS(void, vortelReleaseStored, (int hold), {
    Module.vortelPage.releaseFiles(hold);
});
// The reason of the last failure, or the name a file was kept aside as.
EM_JS(void, vortelStoredText, (char* out, int size), {
    stringToUTF8(Module.vortelPage.storedText(), out, size);
});
EM_JS(void, vortelProgramEnded, (int status, const char* farewell), {
    Module.vortelPage.programEnded(status, UTF8ToString(farewell));
});
// clang-format on

namespace vortel {

namespace {

constexpr const char* DATA_FILE = "VORTEL.DAT";
constexpr int MISSING = -1;
constexpr int REFUSED = -1;
constexpr int KEPT_ASIDE = 1;
constexpr std::size_t STORED_TEXT_BYTES = 256;

std::string storedText() {
    std::array<char, STORED_TEXT_BYTES> text{};
    vortelStoredText(text.data(), static_cast<int>(text.size()));
    return text.data();
}

class StoredHold : public FileHold {
  public:
    explicit StoredHold(int hold) : hold_(hold) {}
    ~StoredHold() override { vortelReleaseStored(hold_); }
    StoredHold(const StoredHold&) = delete;
    StoredHold& operator=(const StoredHold&) = delete;

  private:
    int hold_;
};

// The bytes gathered in memory, and stored whole, in one transaction, at
// commit: a refused write leaves the stored file as it was.
class StoredWriter : public FileWriter {
  public:
    StoredWriter(std::string name, HostFileNotes& notes) : name_(std::move(name)), notes_(notes) {}

    std::optional<ErrorCode> write(std::string_view bytes) override {
        if (bytes_.size() + bytes.size() > MAX_HOST_FILE_BYTES) {
            return ErrorCode::DiskFull;
        }
        bytes_.append(bytes);
        return std::nullopt;
    }
    std::optional<ErrorCode> commit() override {
        const int stored =
            vortelWriteStored(name_.c_str(), reinterpret_cast<const std::uint8_t*>(bytes_.data()),
                              static_cast<int>(bytes_.size()));
        if (stored == REFUSED) {
            notes_.failures[name_] = storedText();
            return ErrorCode::DiskFull;
        }
        if (stored == KEPT_ASIDE) {
            const std::string reason = notes_.failures.count(name_) != 0
                                           ? notes_.failures[name_]
                                           : std::string("not a file");
            notes_.remarks[name_] = "could not be read (" + reason + "), so it was kept as " +
                                    storedText() + " and a new record saved";
        }
        return std::nullopt;
    }

  private:
    std::string name_;
    HostFileNotes& notes_;
    std::string bytes_;
};

}  // namespace

Platform::ReadResult WebPlatform::readStoredFile(const std::string& name) {
    const int length = vortelReadStored(name.c_str());
    if (length == MISSING) {
        if (name == DATA_FILE) {
            return readHostFile(WEB_BUILT_IN_DATA);
        }
        return {{}, ErrorCode::FileNotFound};
    }
    if (length < 0) {  // -2: there, and not to be read
        fileNotes().failures[name] = storedText();
        return {{}, ErrorCode::PathFileAccessError};
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    vortelTakeRead(reinterpret_cast<std::uint8_t*>(bytes.data()));
    return {std::move(bytes), std::nullopt};
}

Platform::WriteResult WebPlatform::createFile(const std::string& name) {
    return {std::make_unique<StoredWriter>(name, fileNotes()), std::nullopt};
}

Platform::HoldResult WebPlatform::holdFile(const std::string& name) {
    checkSignals();
    const int hold = vortelHoldStored();
    if (hold <= 0) {
        fileNotes().failures[name] = storedText();
        return {nullptr, ErrorCode::PermissionDenied};
    }
    return {std::make_unique<StoredHold>(hold), std::nullopt};
}

std::string WebPlatform::farewell(const Machine& machine) const {
    return farewellText(machine.lastErrorReport(), machine.fileNotes(), WEB_FILES_PLACE, "",
                        fileNotes());
}

int runInBrowser(HostProgram program) {
    HostServices services;
    services.openFrontEnd = [] { return std::make_unique<WebFrontEnd>(); };
    services.openPlatform = [](FrontEnd& frontEnd, ToneSink& tones) {
        return std::make_unique<WebPlatform>(frontEnd, tones);
    };
    services.tellEnd = [](int status, const std::string& farewell) {
        vortelProgramEnded(status, farewell.c_str());
    };
    return runOnHost(program, services);
}

}  // namespace vortel
