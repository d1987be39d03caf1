// What the plugins need of the platform's native user interface; each
// backend implements it. Every method is called on the main thread and calls
// its callback there, once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/result/result.hpp"

namespace corvane::shell {

struct FileFilter {
    std::string name;                     // "PNG Image"
    std::vector<std::string> extensions;  // "png"
};

struct OpenDialogOptions {
    std::string title;
    std::string default_path;
    bool directory = false;
    bool multiple = false;
    std::vector<FileFilter> filters;
};

struct SaveDialogOptions {
    std::string title;
    std::string default_path;  // a file name, or a path whose folder the dialog opens in
    std::vector<FileFilter> filters;
};

enum class MessageKind { info, warning, error };

struct MessageOptions {
    std::string message;
    std::string title;
    MessageKind kind = MessageKind::info;
};

enum class QuestionButtons { ok_cancel, yes_no };

class NativeUi {
public:
    virtual ~NativeUi() = default;

    // The chosen paths; none when cancelled.
    virtual void choose_paths(const OpenDialogOptions& options, std::function<void(std::vector<std::string>)> done) = 0;
    virtual void choose_save_path(const SaveDialogOptions& options,
                                  std::function<void(std::optional<std::string>)> done) = 0;
    // Calls done when the box is closed.
    virtual void show_message(const MessageOptions& options, std::function<void()> done) = 0;
    virtual void ask(const MessageOptions& options, QuestionButtons buttons, std::function<void(bool)> done) = 0;
    // Hands an address to the system's browser, mail or telephone program.
    virtual Result<void> open_address(const std::string& address) = 0;
};

}  // namespace corvane::shell
