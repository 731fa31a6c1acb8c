#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_dir.hpp"
#include "testing/wait.hpp"
#include "zuzuvavi/file_select.hpp"

namespace fs_ = zuzuvavi::file_select;
using fs_::DialogAnswer;
using fs_::DialogKind;
using fs_::DialogRequest;
using fs_::Result;
using fs_::Status;
using testing_support::TempDir;

namespace {

// Records each shown dialog; answers at once with `immediate`, or keeps the answer for the test.
class FakeBackend final : public fs_::Backend {
 public:
  const char* name() const override { return "fake"; }
  fs_::Capabilities capabilities() const override { return caps; }
  void show(DialogRequest request, std::function<void(DialogAnswer)> answer) override {
    requests.push_back(request);
    if (immediate) {
      answer(*immediate);
    } else {
      pending.push_back(std::move(answer));
    }
  }

  fs_::Capabilities caps{true, true, true};
  std::optional<DialogAnswer> immediate;
  std::vector<DialogRequest> requests;
  std::vector<std::function<void(DialogAnswer)>> pending;
};

// Collects delivered results with the thread they arrived on.
struct Sink {
  std::mutex mutex;
  std::vector<Result> results;
  std::vector<std::thread::id> threads;
  fs_::Callback callback() {
    return [this](Result result) {
      std::lock_guard lock(mutex);
      results.push_back(std::move(result));
      threads.push_back(std::this_thread::get_id());
    };
  }
  size_t count() {
    std::lock_guard lock(mutex);
    return results.size();
  }
};

class FileSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = std::make_shared<FakeBackend>();
    fs_::detail::set_backend(backend);
  }
  void TearDown() override {
    for (auto& answer : backend->pending) {
      answer(DialogAnswer{});
    }
    fs_::run_main_thread_callbacks();
    fs_::detail::set_backend(nullptr);
  }

  std::shared_ptr<FakeBackend> backend;
  Sink sink;
};

std::vector<std::string> leftovers(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".zuzuvavi-export-") != std::string::npos) {
      names.push_back(name);
    }
  }
  return names;
}

}  // namespace

TEST_F(FileSelect, OpenFileDeliversTheChosenPathsAndPassesTheOptions) {
  backend->immediate = DialogAnswer{false, {"/a/one.iso", "/b/two.iso"}, {}};
  fs_::open_file({nullptr, {{"Disc images", "iso;gcm"}}, "/home/me", true}, sink.callback());
  ASSERT_EQ(sink.count(), 1u);
  EXPECT_EQ(sink.results[0].status, Status::Ok);
  EXPECT_EQ(sink.results[0].paths, (std::vector<std::string>{"/a/one.iso", "/b/two.iso"}));
  ASSERT_EQ(backend->requests.size(), 1u);
  const DialogRequest& request = backend->requests[0];
  EXPECT_EQ(request.kind, DialogKind::OpenFile);
  EXPECT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.default_location, "/home/me");
  EXPECT_TRUE(request.allow_many);
  EXPECT_FALSE(fs_::busy());
}

TEST_F(FileSelect, AnswersBecomeResults) {
  struct Case {
    DialogAnswer answer;
    Status status;
    const char* error;
  } cases[] = {
      {{false, {}, {}}, Status::Cancelled, ""},
      {{true, {}, {}}, Status::Error, "File dialog failed"},
      {{true, {}, "portal went away"}, Status::Error, "portal went away"},
      {{false, {"/x"}, {}}, Status::Ok, ""},
  };
  for (const auto& c : cases) {
    backend->immediate = c.answer;
    Sink local;
    fs_::open_folder({nullptr, ""}, local.callback());
    ASSERT_EQ(local.count(), 1u);
    EXPECT_EQ(local.results[0].status, c.status);
    EXPECT_EQ(local.results[0].error, c.error);
    EXPECT_EQ(local.results[0].paths.empty(), c.status != Status::Ok);
  }
  EXPECT_EQ(backend->requests.back().kind, DialogKind::OpenFolder);
}

TEST_F(FileSelect, StartingOffTheMainThreadFailsAndOpensNothing) {
  std::thread worker([&] {
    fs_::open_file({}, sink.callback());
    fs_::export_file({}, sink.callback());
  });
  worker.join();
  EXPECT_EQ(sink.count(), 0u);  // delivered on the main thread only
  EXPECT_FALSE(fs_::busy());
  fs_::run_main_thread_callbacks();
  ASSERT_EQ(sink.count(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(sink.results[i].status, Status::Error);
    EXPECT_EQ(sink.results[i].error, "File selection must be started on SDL's main thread");
    EXPECT_EQ(sink.threads[i], std::this_thread::get_id());
  }
  EXPECT_TRUE(backend->requests.empty());
}

TEST_F(FileSelect, SecondDialogIsBusyUntilTheFirstIsAnswered) {
  fs_::open_file({}, sink.callback());
  EXPECT_TRUE(fs_::busy());
  Sink second;
  fs_::open_folder({}, second.callback());
  ASSERT_EQ(second.count(), 1u);
  EXPECT_EQ(second.results[0].status, Status::Busy);
  EXPECT_EQ(second.results[0].error, "Another file dialog is already open");
  EXPECT_TRUE(fs_::busy());
  ASSERT_EQ(backend->pending.size(), 1u);

  // The answer comes on another thread; the callback waits for the main thread.
  auto answer = std::move(backend->pending[0]);
  backend->pending.clear();
  std::thread([&] { answer(DialogAnswer{false, {"/picked"}, {}}); }).join();
  EXPECT_FALSE(fs_::busy());
  EXPECT_EQ(sink.count(), 0u);
  fs_::run_main_thread_callbacks();
  ASSERT_EQ(sink.count(), 1u);
  EXPECT_EQ(sink.results[0].paths, std::vector<std::string>{"/picked"});
  EXPECT_EQ(sink.threads[0], std::this_thread::get_id());
}

TEST_F(FileSelect, MissingCapabilitiesAreUnsupported) {
  backend->caps = {false, false, false};
  fs_::open_file({}, sink.callback());
  fs_::open_folder({}, sink.callback());
  fs_::export_file({}, sink.callback());
  ASSERT_EQ(sink.count(), 3u);
  const char* texts[] = {"File selection is not supported on this platform",
                         "Folder selection is not supported on this platform",
                         "File export is not supported on this platform"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sink.results[i].status, Status::Unsupported);
    EXPECT_EQ(sink.results[i].error, texts[i]);
  }
  EXPECT_TRUE(backend->requests.empty());
  EXPECT_FALSE(fs_::busy());
}

TEST_F(FileSelect, EmptyCallbackDoesNothing) {
  fs_::open_file({}, {});
  fs_::export_file({}, {});
  EXPECT_TRUE(backend->requests.empty());
  EXPECT_FALSE(fs_::busy());
}

TEST_F(FileSelect, ExportRefusesUnsafeNamesAndMissingSources) {
  TempDir dir;
  testing_support::write_file(dir / "save.bin", "data");
  const std::string source = (dir / "save.bin").string();
  struct Case {
    std::string source;
    std::string name;
    const char* error;
  } cases[] = {
      {source, "dir/out.bin", "Suggested name must be a safe file name"},
      {source, "dir\\out.bin", "Suggested name must be a safe file name"},
      {source, "..", "Suggested name must be a safe file name"},
      {source, "", "Suggested name must be a safe file name"},
      {source, "C:out.bin", "Suggested name must be a safe file name"},
      {(dir / "missing.bin").string(), "out.bin", "Export source is unavailable"},
      {"bookmark://save.bin", "out.bin", "Export source is unavailable"},
  };
  for (const auto& c : cases) {
    Sink local;
    fs_::export_file({nullptr, c.source, c.name, {}}, local.callback());
    ASSERT_EQ(local.count(), 1u) << c.name;
    EXPECT_EQ(local.results[0].status, Status::Error);
    EXPECT_EQ(local.results[0].error, c.error) << c.name;
  }
  EXPECT_TRUE(backend->requests.empty());
  EXPECT_FALSE(fs_::busy());
}

TEST_F(FileSelect, ExportCopiesThroughAStagedFileOntoTheChosenPath) {
  TempDir dir;
  std::string big(200000, 'x');
  big[123456] = 'y';
  testing_support::write_file(dir / "save.bin", big);
  testing_support::write_file(dir / "out" / "copy.bin", "old contents");
  const std::string destination = (dir / "out" / "copy.bin").string();
  backend->immediate = DialogAnswer{false, {destination}, {}};
  fs_::export_file({nullptr, (dir / "save.bin").string(), "copy.bin", {{"Saves", "bin"}}}, sink.callback());
  ASSERT_EQ(sink.count(), 1u);
  EXPECT_EQ(sink.results[0].status, Status::Ok) << sink.results[0].error;
  EXPECT_EQ(sink.results[0].paths, std::vector<std::string>{destination});
  EXPECT_EQ(testing_support::read_file(destination), big);
  EXPECT_TRUE(leftovers(dir / "out").empty());
  ASSERT_EQ(backend->requests.size(), 1u);
  EXPECT_EQ(backend->requests[0].kind, DialogKind::SaveFile);
  EXPECT_EQ(backend->requests[0].default_location, "copy.bin");
  EXPECT_FALSE(fs_::busy());
}

TEST_F(FileSelect, ExportCancelledCopiesNothing) {
  TempDir dir;
  testing_support::write_file(dir / "save.bin", "data");
  backend->immediate = DialogAnswer{};
  fs_::export_file({nullptr, (dir / "save.bin").string(), "copy.bin", {}}, sink.callback());
  ASSERT_EQ(sink.count(), 1u);
  EXPECT_EQ(sink.results[0].status, Status::Cancelled);
}

TEST(FileSelectExport, OntoItsOwnPathSucceedsWithoutCopying) {
  TempDir dir;
  testing_support::write_file(dir / "save.bin", "data");
  const std::string path = (dir / "save.bin").string();
  const Result result = fs_::detail::copy_export_file(path, path, true);
  EXPECT_EQ(result.status, Status::Ok);
  EXPECT_EQ(result.paths, std::vector<std::string>{path});
  EXPECT_TRUE(leftovers(dir.path()).empty());
  EXPECT_EQ(testing_support::read_file(path), "data");
}

TEST(FileSelectExport, LeftoverStagingFilesAreSkippedUpToSixteenTries) {
  TempDir dir;
  testing_support::write_file(dir / "save.bin", "new");
  const std::string destination = (dir / "out.bin").string();
  testing_support::write_file(dir / ".out.bin.zuzuvavi-export-40.tmp", "left");
  testing_support::write_file(dir / ".out.bin.zuzuvavi-export-41.tmp", "left");
  fs_::detail::set_export_counter(40);
  Result result = fs_::detail::copy_export_file((dir / "save.bin").string(), destination, true);
  EXPECT_EQ(result.status, Status::Ok) << result.error;
  EXPECT_EQ(testing_support::read_file(destination), "new");
  EXPECT_EQ(testing_support::read_file(dir / ".out.bin.zuzuvavi-export-40.tmp"), "left");
  EXPECT_EQ(leftovers(dir.path()).size(), 2u);

  // Sixteen taken names in a row: the export gives up and the destination keeps its contents.
  testing_support::write_file(destination, "kept");
  for (int n = 100; n < 116; ++n) {
    testing_support::write_file(dir / (".out.bin.zuzuvavi-export-" + std::to_string(n) + ".tmp"), "left");
  }
  fs_::detail::set_export_counter(100);
  result = fs_::detail::copy_export_file((dir / "save.bin").string(), destination, true);
  EXPECT_EQ(result.status, Status::Error);
  EXPECT_EQ(result.error, "Child already exists");
  EXPECT_EQ(testing_support::read_file(destination), "kept");
  // A seventeenth free name was never tried.
  EXPECT_FALSE(std::filesystem::exists(dir / ".out.bin.zuzuvavi-export-116.tmp"));
}

TEST(FileSelectExport, FailedCopyLeavesNoStagingFileAndTheDestinationUnchanged) {
  TempDir dir;
  std::filesystem::create_directories(dir / "not-a-file");
  testing_support::write_file(dir / "out.bin", "kept");
  // Reading a folder fails on the first read.
  Result result = fs_::detail::copy_export_file((dir / "not-a-file").string(), (dir / "out.bin").string(), true);
  EXPECT_EQ(result.status, Status::Error);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(testing_support::read_file(dir / "out.bin"), "kept");
  EXPECT_TRUE(leftovers(dir.path()).empty());

  // The replacement itself fails: a folder that is not empty stands at the destination.
  testing_support::write_file(dir / "src.bin", "data");
  testing_support::write_file(dir / "taken" / "inside", "x");
  result = fs_::detail::copy_export_file((dir / "src.bin").string(), (dir / "taken").string(), true);
  EXPECT_EQ(result.status, Status::Error);
  EXPECT_TRUE(leftovers(dir.path()).empty());
  EXPECT_EQ(testing_support::read_file(dir / "taken" / "inside"), "x");
}

TEST(FileSelectExport, UnstagedCopyWritesStraightToTheTarget) {
  TempDir dir;
  testing_support::write_file(dir / "a", "abc");
  Result result = fs_::detail::copy_export_file((dir / "a").string(), (dir / "b").string(), false);
  EXPECT_EQ(result.status, Status::Ok);
  EXPECT_EQ(testing_support::read_file(dir / "b"), "abc");
  result = fs_::detail::copy_export_file((dir / "missing").string(), (dir / "c").string(), false);
  EXPECT_EQ(result.status, Status::Error);
  EXPECT_FALSE(result.error.empty());
}

// The desktop tool backends.

TEST(FileSelectTool, ArgumentsForEachToolAndDialog) {
  using fs_::detail::ToolStyle;
  struct Case {
    ToolStyle style;
    DialogRequest request;
    std::vector<std::string> arguments;
  } cases[] = {
      {ToolStyle::Zenity,
       {DialogKind::OpenFile, nullptr, {{"Discs", "iso;gcm"}, {"All", "*"}}, "/home/me/x.iso", true},
       {"--file-selection", "--multiple", "--separator=\n", "--filename=/home/me/x.iso",
        "--file-filter=Discs | *.iso *.gcm", "--file-filter=All | *"}},
      {ToolStyle::Zenity,
       {DialogKind::OpenFolder, nullptr, {}, "/home/me", false},
       {"--file-selection", "--directory", "--separator=\n", "--filename=/home/me/"}},
      {ToolStyle::Zenity,
       {DialogKind::SaveFile, nullptr, {{"Saves", "bin"}}, "save.bin", false},
       {"--file-selection", "--save", "--separator=\n", "--filename=save.bin", "--file-filter=Saves | *.bin"}},
      {ToolStyle::Kdialog,
       {DialogKind::OpenFile, nullptr, {{"Discs", "iso; gcm"}, {"All", "*"}}, "", true},
       {"--getopenfilename", ".", "Discs (*.iso *.gcm)\nAll (*)", "--multiple", "--separate-output"}},
      {ToolStyle::Kdialog, {DialogKind::OpenFolder, nullptr, {}, "/data", false}, {"--getexistingdirectory", "/data"}},
      {ToolStyle::Kdialog,
       {DialogKind::SaveFile, nullptr, {}, "save.bin", false},
       {"--getsavefilename", "save.bin"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs_::detail::tool_arguments(c.style, c.request), c.arguments);
  }
}

namespace {

// A stand-in for the chooser tool: records its arguments, prints `output`, exits with `code`.
std::string write_tool(const TempDir& dir, const std::string& output, int code) {
  const auto path = dir / "chooser";
  testing_support::write_file(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \"" +
                                        (dir / "args").string() + "\"\nprintf '" + output + "'\nexit " +
                                        std::to_string(code) + "\n");
  ::chmod(path.c_str(), 0755);
  return path.string();
}

DialogAnswer run_backend(const std::shared_ptr<fs_::Backend>& backend, DialogRequest request) {
  // Shared with the dialog's thread, which may outlive a failed wait.
  struct Slot {
    std::mutex mutex;
    std::optional<DialogAnswer> got;
  };
  auto slot = std::make_shared<Slot>();
  backend->show(std::move(request), [slot](DialogAnswer answer) {
    std::lock_guard lock(slot->mutex);
    slot->got = std::move(answer);
  });
  EXPECT_TRUE(testing_support::wait_until([&] {
    std::lock_guard lock(slot->mutex);
    return slot->got.has_value();
  }));
  std::lock_guard lock(slot->mutex);
  return slot->got.value_or(DialogAnswer{true, {}, "no answer"});
}

}  // namespace

TEST(FileSelectTool, ChildProcessAnswersAreReadFromItsOutput) {
  struct Case {
    std::string output;
    int code;
    bool failed;
    std::vector<std::string> paths;
  } cases[] = {
      {"/a b/one.iso\\n/two.iso\\n", 0, false, {"/a b/one.iso", "/two.iso"}},
      {"", 1, false, {}},
      {"", 5, true, {}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string tool = write_tool(dir, c.output, c.code);
    auto backend = fs_::detail::make_tool_backend(fs_::detail::ToolStyle::Zenity, tool);
    EXPECT_TRUE(backend->capabilities().can_export);
    DialogAnswer answer = run_backend(backend, {DialogKind::OpenFile, nullptr, {}, "/start; rm -rf x", true});
    EXPECT_EQ(answer.failed, c.failed) << c.code;
    EXPECT_EQ(answer.paths, c.paths);
    if (c.failed) {
      EXPECT_EQ(answer.error, tool + " exited with status 5");
    }
    // Every argument arrived as one word: nothing went through a shell.
    EXPECT_EQ(testing_support::read_file(dir / "args"),
              "--file-selection|--multiple|--separator=\n|--filename=/start; rm -rf x|");
  }
}

TEST(FileSelectTool, MissingProgramIsAnError) {
  auto backend = fs_::detail::make_tool_backend(fs_::detail::ToolStyle::Kdialog, "/nonexistent/kdialog");
  DialogAnswer answer = run_backend(backend, {DialogKind::OpenFolder, nullptr, {}, "", false});
  EXPECT_TRUE(answer.failed);
  EXPECT_EQ(answer.error, "Unable to start the file chooser: No such file or directory");
}

TEST(FileSelectPlatform, WithoutADisplayNothingIsSupported) {
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    ::unsetenv(name);
  }
  auto backend = fs_::detail::make_platform_backend();
  for (size_t i = 0; i < saved.size(); i++) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    }
  }
  EXPECT_STREQ(backend->name(), "unsupported");
  const auto caps = backend->capabilities();
  EXPECT_FALSE(caps.can_open_file || caps.can_open_folder || caps.can_export);
}
