#include "machine/host/web/web_run.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <string>

#include "machine/host/audio_output.h"
#include "machine/host/host_files.h"
#include "machine/host/web/web_front_end.h"
#include "machine/machine.h"

// clang-format off
// Writes the play folder out to IndexedDB; 0 once it is there.
EM_ASYNC_JS(int, vortelSaveFiles, (), {
    return await Module.vortelPage.saveFiles();
});
EM_JS(void, vortelProgramEnded, (int status, const char* reason), {
    Module.vortelPage.programEnded(status, UTF8ToString(reason));
});
// clang-format on

namespace vortel {

namespace {

constexpr const char* DATA_FILE = "VORTEL.DAT";
constexpr int FAILURE_STATUS = 1;
// The browser's file system starts with a mask that leaves new files
// unreadable; files are made as on any other computer.
constexpr mode_t USUAL_UMASK = 022;

// A writer whose commit reaches IndexedDB before it returns, so that a
// reload or a closed tab right after it keeps the record.
class SavedWriter : public FileWriter {
  public:
    explicit SavedWriter(std::unique_ptr<FileWriter> writer) : writer_(std::move(writer)) {}

    std::optional<ErrorCode> write(std::string_view bytes) override {
        return writer_->write(bytes);
    }
    std::optional<ErrorCode> commit() override {
        if (std::optional<ErrorCode> error = writer_->commit()) {
            return error;
        }
        // The record is in place in the page's memory either way; a browser
        // that refuses to store it (private mode, a full disk) keeps it
        // for as long as the page is open.
        vortelSaveFiles();
        return std::nullopt;
    }

  private:
    std::unique_ptr<FileWriter> writer_;
};

}  // namespace

Platform::ReadResult WebPlatform::readFile(const std::string& name) {
    ReadResult result = HostPlatform::readFile(name);
    if (name == DATA_FILE && result.error == ErrorCode::FileNotFound) {
        return readHostFile(WEB_BUILT_IN_DATA);
    }
    return result;
}

Platform::WriteResult WebPlatform::createFile(const std::string& name) {
    WriteResult result = HostPlatform::createFile(name);
    if (result.writer) {
        result.writer = std::make_unique<SavedWriter>(std::move(result.writer));
    }
    return result;
}

int runInBrowser(HostProgram program) {
    umask(USUAL_UMASK);
    std::string reason;
    int status = FAILURE_STATUS;
    if (chdir(WEB_PLAY_FOLDER) != 0) {
        reason = "the play folder is missing";
    } else {
        try {
            std::unique_ptr<AudioOutput> audio = AudioOutput::open();
            WebFrontEnd frontEnd;
            WebPlatform platform(frontEnd, *audio);
            Machine machine(platform);
            try {
                status = program(machine);
            } catch (const HostClosed&) {
                status = 0;
            }
            machine.shutDown();
            // What a terminal's player reads on standard error, for the page's line.
            for (const FileNote& note : machine.fileNotes()) {
                reason += (reason.empty() ? "" : "; ") + note.fileName + ": " + note.message;
            }
        } catch (const std::exception& failure) {
            status = FAILURE_STATUS;
            reason = failure.what();
        } catch (...) {
            status = FAILURE_STATUS;
            reason = "unexpected failure";
        }
    }
    vortelProgramEnded(status, reason.c_str());
    return status;
}

}  // namespace vortel
