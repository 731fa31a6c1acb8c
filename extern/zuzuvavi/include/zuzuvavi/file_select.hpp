#pragma once
// Native dialogs to choose files or a folder, or to export (save a copy of) a file. Every operation takes its
// options by value and a completion callback that receives one Result, on the main thread. At most one dialog
// is open at a time. The dialogs come from a backend: the desktop portal's file chooser over the session bus
// where a portal runs, else the desktop's file chooser tool (zenity or kdialog, started without a shell)
// where one is installed and a display is present, else none ("unsupported").
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace zuzuvavi::file_select {

struct Filter {
  std::string name;     // shown to the user
  std::string pattern;  // extension list: "png;jpg", or "*" for every file
};

struct FileOptions {
  SDL_Window* window = nullptr;
  std::vector<Filter> filters;
  std::string default_location;  // empty: none
  bool allow_many = false;
};

struct FolderOptions {
  SDL_Window* window = nullptr;
  std::string default_location;
};

struct ExportOptions {
  SDL_Window* window = nullptr;
  std::string source_path;     // the file to export
  std::string suggested_name;  // the file name offered in the dialog
  std::vector<Filter> filters;
};

enum class Status : uint32_t { Ok = 0, Cancelled = 1, Unsupported = 2, Busy = 3, Error = 4 };

struct Result {
  Status status = Status::Error;
  std::vector<std::string> paths;  // UTF-8, on success
  std::string error;               // on failure
};

struct Capabilities {
  bool can_open_file = false;
  bool can_open_folder = false;
  bool can_export = false;
};

using Callback = std::function<void(Result)>;

void open_file(FileOptions options, Callback callback);
void open_folder(FolderOptions options, Callback callback);
void export_file(ExportOptions options, Callback callback);
Capabilities capabilities();
bool busy();

// Runs the completions that dialogs answered on other threads. The main loop calls it once per frame.
void run_main_thread_callbacks();

// The backend seam: how a dialog is shown. Tests put in their own.
enum class DialogKind : uint32_t { OpenFile = 0, OpenFolder = 1, SaveFile = 2 };

struct DialogRequest {
  DialogKind kind = DialogKind::OpenFile;
  SDL_Window* window = nullptr;
  std::vector<Filter> filters;
  std::string default_location;  // for SaveFile: the suggested name
  bool allow_many = false;
};

// A backend answers each shown dialog exactly once, on any thread: with `failed` set and an error text
// (possibly empty), or with the chosen paths (none: cancelled).
struct DialogAnswer {
  bool failed = false;
  std::vector<std::string> paths;
  std::string error;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  virtual Capabilities capabilities() const = 0;
  virtual void show(DialogRequest request, std::function<void(DialogAnswer)> answer) = 0;
};

namespace detail {
// The backend in use; the first call picks the platform's. A null backend puts the platform's back.
std::shared_ptr<Backend> backend();
void set_backend(std::shared_ptr<Backend> backend);
// The platform's choice: the portal, else a tool backend where one can run, else the backend that
// supports nothing.
std::shared_ptr<Backend> make_platform_backend();
// The desktop portal on the bus at `address` (empty: the session bus); null when no portal answers.
std::shared_ptr<Backend> make_portal_backend(const std::string& address);
std::shared_ptr<Backend> make_unsupported_backend();
// A backend that runs the file chooser tool at `program` ("zenity" or "kdialog" style by `style`).
enum class ToolStyle : uint32_t { Zenity = 0, Kdialog = 1 };
std::shared_ptr<Backend> make_tool_backend(ToolStyle style, std::string program);
// The arguments given to the tool for a request (without the program name).
std::vector<std::string> tool_arguments(ToolStyle style, const DialogRequest& request);

// The thread that counts as the main thread: the process's first thread unless set.
void set_main_thread();
bool is_main_thread();

Result result_from_answer(const DialogAnswer& answer);
Result copy_export_file(const std::string& source, const std::string& destination, bool staged);
void set_export_counter(uint64_t value);
}  // namespace detail

}  // namespace zuzuvavi::file_select
