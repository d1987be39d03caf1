// The backend for GTK3 and WebKitGTK 4.1: one GtkWindow holding one
// WebKitWebView on the application's scheme.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/shell/assets/asset_table.hpp"
#include "platform/shell/backend.hpp"
#include "platform/shell/gtk/context_menu.hpp"
#include "platform/shell/shell.hpp"

namespace corvane::shell {
namespace {

// The name under which the pages reach the bridge: window.webkit.messageHandlers.<name>.
constexpr std::string_view message_handler_name = "corvane";

// Owns a callback while a GTK dialog is open.
template <class Callback>
struct Pending {
    Callback done;
    GtkWindow* parent;
};

// A directory request opens a folder chooser; anything else opens a file chooser.
GtkFileChooserAction open_action(const OpenDialogOptions& options) {
    return options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
}

// Each FileFilter becomes one GTK filter with a "*." glob per extension, so {"Images", {"png",
// "svg"}} gives the patterns "*.png" and "*.svg"; extensions are expected without a leading dot.
void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const auto& filter : filters) {
        GtkFileFilter* gtk_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
        for (const auto& extension : filter.extensions) {
            gtk_file_filter_add_pattern(gtk_filter, ("*." + extension).c_str());
        }
        gtk_file_chooser_add_filter(chooser, gtk_filter);
    }
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    // The list and each of its file names are newly allocated, so every name is copied into the
    // vector and then freed, and the list is freed last.
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = files; item; item = item->next) {
        paths.emplace_back(static_cast<char*>(item->data));
        g_free(item->data);
    }
    g_slist_free(files);
    return paths;
}

// info, like any value not listed, yields GTK_MESSAGE_INFO.
GtkMessageType message_type(MessageKind kind) {
    switch (kind) {
        case MessageKind::warning: return GTK_MESSAGE_WARNING;
        case MessageKind::error: return GTK_MESSAGE_ERROR;
        case MessageKind::info: break;
    }
    return GTK_MESSAGE_INFO;
}

// A reply the page awaits, with the script context it answers into.
struct PendingReply {
    // Both pointers carry a reference taken in on_message and dropped by release.
    WebKitScriptMessageReply* reply;
    JSCContext* context;
};

// Drops the two references once a reply has been given or given up; the class rule puts this on
// the main thread.
void release(const PendingReply& pending) {
    webkit_script_message_reply_unref(pending.reply);
    g_object_unref(pending.context);
}

// Touches GTK and WebKit on the main thread only. The last owner of the
// backend may be a task that outlived the window, so by the end of run()
// it holds nothing that must be released on the main thread.
class GtkBackend final : public Backend {
public:
    // The idle source owns a heap copy of the work, and its destroy function deletes that copy
    // whether the work ran or the source was destroyed unrun.
    void post_to_main(std::function<void()> work) override {
        // A source of its own rather than g_main_context_invoke, which runs
        // the work in place on the main thread, and on whatever thread finds
        // the context free once the loop has ended.
        GSource* source = g_idle_source_new();
        // Raised from idle priority to the default, so queued work runs alongside ordinary events
        // instead of only when nothing else is pending.
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                // Each piece of work runs once and its source is then removed.
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(work)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        // Attached to the default main context, the one gtk_main runs; dropping our reference
        // leaves the context as the source's only owner.
        g_source_attach(source, nullptr);
        g_source_unref(source);
    }

    Result<void> run(Shell& shell, const RunOptions& options) override;

    std::string bridge_post_script() const override {
        // The name here must match the handler name registered in run, or the page's post reaches
        // no handler.
        return "(text) => window.webkit.messageHandlers." + std::string(message_handler_name) + ".postMessage(text)";
    }

    void choose_paths(const OpenDialogOptions& options, std::function<void(std::vector<std::string>)> done) override {
        // Only folder requests are answered from the automation folder, and still through
        // post_to_main, so done never runs in place; file requests open the native dialog.
        if (automation_folder_ && options.directory) {
            // The test hook of --automation: a driver cannot reach the native dialog.
            return post_to_main([done = std::move(done), folder = *automation_folder_] { done({folder}); });
        }
        GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
            options.title.empty() ? nullptr : options.title.c_str(), window_, open_action(options), nullptr, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_select_multiple(chooser, options.multiple);
        if (!options.default_path.empty()) gtk_file_chooser_set_filename(chooser, options.default_path.c_str());
        add_filters(chooser, options.filters);
        run_file_dialog(dialog, [done = std::move(done)](GtkFileChooser* chosen) {
            // A cancelled dialog gives an empty list.
            done(chosen ? chosen_paths(chosen) : std::vector<std::string>{});
        });
    }

    void choose_save_path(const SaveDialogOptions& options,
                          std::function<void(std::optional<std::string>)> done) override {
        GtkFileChooserNative* dialog =
            gtk_file_chooser_native_new(options.title.empty() ? nullptr : options.title.c_str(), window_,
                                        GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        // A default path with a slash preselects that file, e.g. "/home/x/report.pdf"; a bare name
        // like "report.pdf" only fills the name field in the current folder.
        if (options.default_path.find('/') != std::string::npos) {
            gtk_file_chooser_set_filename(chooser, options.default_path.c_str());
        } else if (!options.default_path.empty()) {
            gtk_file_chooser_set_current_name(chooser, options.default_path.c_str());
        }
        add_filters(chooser, options.filters);
        run_file_dialog(dialog, [done = std::move(done)](GtkFileChooser* chosen) {
            std::optional<std::string> path;
            if (chosen) {
                auto paths = chosen_paths(chosen);
                // Only the first chosen path is used; cancelling or choosing nothing yields an
                // empty optional.
                if (!paths.empty()) path = std::move(paths.front());
            }
            done(std::move(path));
        });
    }

    void show_message(const MessageOptions& options, std::function<void()> done) override {
        // The box has one button, so its response is ignored.
        run_message_box(options, GTK_BUTTONS_OK, [done = std::move(done)](int) { done(); });
    }

    void ask(const MessageOptions& options, QuestionButtons buttons, std::function<void(bool)> done) override {
        auto gtk_buttons = buttons == QuestionButtons::yes_no ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK_CANCEL;
        run_message_box(options, gtk_buttons, [done = std::move(done)](int response) {
            // Only OK or Yes counts as agreement; Cancel, No, or closing the box by any other
            // response gives false.
            done(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
        });
    }

    Result<void> open_address(const std::string& address) override {
        GError* error = nullptr;
        // The window is passed as the parent; on failure the GError's message is used when one was
        // set, else a fixed text.
        if (gtk_show_uri_on_window(window_, address.c_str(), GDK_CURRENT_TIME, &error)) return {};
        std::string message = error ? error->message : "the address cannot be opened";
        g_clear_error(&error);
        return Error{message};
    }

private:
    using FileDialogDone = std::function<void(GtkFileChooser*)>;  // nullptr when cancelled

    // The callback moves to the heap and the response handler takes it back into a unique_ptr, so
    // it is freed once the dialog answers.
    void run_file_dialog(GtkFileChooserNative* dialog, FileDialogDone done) {
        auto* pending = new FileDialogDone(std::move(done));
        g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* native, int response, gpointer data) {
                             std::unique_ptr<FileDialogDone> done(static_cast<FileDialogDone*>(data));
                             (*done)(response == GTK_RESPONSE_ACCEPT ? GTK_FILE_CHOOSER(native) : nullptr);
                             g_object_unref(native);
                         }),
                         pending);
        // Modal to the parent window given at creation.
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    }

    void run_message_box(const MessageOptions& options, GtkButtonsType buttons, std::function<void(int)> done) {
        // The message goes through "%s", so a percent sign in it is printed rather than read as a
        // format; the box is destroyed with its parent.
        GtkWidget* box = gtk_message_dialog_new(window_, GTK_DIALOG_DESTROY_WITH_PARENT, message_type(options.kind),
                                                buttons, "%s", options.message.c_str());
        // A box without its own title takes the window's title.
        gtk_window_set_title(GTK_WINDOW(box), options.title.empty() ? title_.c_str() : options.title.c_str());
        gtk_window_set_modal(GTK_WINDOW(box), TRUE);
        auto* pending = new std::function<void(int)>(std::move(done));
        g_signal_connect(
            box, "response", G_CALLBACK(+[](GtkDialog* dialog, int response, gpointer data) {
                std::unique_ptr<std::function<void(int)>> done(static_cast<std::function<void(int)>*>(data));
                // The box is destroyed before done runs, so done may open the next dialog.
                gtk_widget_destroy(GTK_WIDGET(dialog));
                (*done)(response);
            }),
            pending);
        gtk_widget_show(box);
    }

    void answer(std::uint64_t number, const std::string& reply_text) {
        // An unknown number, whether already answered or released at the end of run, is ignored,
        // so a second answer for one call does nothing.
        auto pending = pending_replies_.find(number);
        if (pending == pending_replies_.end()) return;
        // The reply text becomes a JavaScript string in the context of the page that posted, which
        // the page script then parses.
        JSCValue* result = jsc_value_new_string(pending->second.context, reply_text.c_str());
        webkit_script_message_reply_return_value(pending->second.reply, result);
        g_object_unref(result);
        release(pending->second);
        pending_replies_.erase(pending);
    }

    static void serve_asset(WebKitURISchemeRequest* request, gpointer);
    // Static trampolines for GLib signals; self carries the backend given when the handler was
    // connected.
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);

    // Set in run; on_message, on_decide_policy and on_automation_started read it, so they work
    // only after run has begun.
    Shell* shell_ = nullptr;
    // Null until run makes the window, so a dialog opened before then has no parent.
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::string title_;
    std::optional<std::string> automation_folder_;
    // By number: the shell's reply sinks hold only the number, so that a
    // copy of one may be destroyed on any thread.
    std::map<std::uint64_t, PendingReply> pending_replies_;
    // Incremented once per message and never reset, so within one run no two pending replies share
    // a number.
    std::uint64_t next_reply_number_ = 0;
};

// The scheme handler: refuses any address outside the application's origin with NOT_FOUND, serves
// a missing path as "/", and reports a failed load_asset with its message.
void GtkBackend::serve_asset(WebKitURISchemeRequest* request, gpointer) {
    // Only the application's own origin is answered, and only from the table.
    if (!is_own_page(webkit_uri_scheme_request_get_uri(request))) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not an address of the application");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto asset = load_asset(path ? path : "/");
    if (!asset) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, asset.error().message.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The asset bytes move to a heap string that the GBytes owns and deletes when its last
    // reference drops, so the stream may outlive this call.
    auto* body = new std::string(std::move(asset->bytes));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_content_type(response, asset->mime_type.c_str());
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_request_finish_with_response(request, response);
    // WebKit holds its own references once the request is finished, so ours to the response,
    // stream and bytes are dropped here.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

gboolean GtkBackend::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                gpointer self) {
    auto* backend = static_cast<GtkBackend*>(self);
    std::string text;
    // A message that is not a string goes on as empty text, which the shell then parses.
    if (jsc_value_is_string(value)) {
        char* chars = jsc_value_to_string(value);
        text = chars;
        g_free(chars);
    }
    const char* address = webkit_web_view_get_uri(backend->view_);
    // The caller's address is the view's current URI, and its label is the window label from the
    // application context.
    Caller caller{backend->shell_->context().window.label, address ? address : ""};

    const auto number = backend->next_reply_number_++;
    // The reply and its script context are referenced before the shell is called, so they stay
    // alive until answer or the end of run; the sink captures only the backend and the number.
    backend->pending_replies_.emplace(number, PendingReply{webkit_script_message_reply_ref(reply),
                                                           JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))});
    backend->shell_->handle_message(
        text, caller, [backend, number](const std::string& reply_text) { backend->answer(number, reply_text); });
    // TRUE tells WebKit that the reply is given later, through the stored reply object.
    return TRUE;
}

gboolean GtkBackend::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer self) {
    // Other decisions, such as responses, are left to WebKit's default by returning FALSE.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    std::string address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // Only a navigation inside the application's origin is allowed; a new-window request is
    // refused even for an own page.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_own_page(address)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // The view never leaves the application's pages and opens no second
    // window: a dropped file is not opened, an outside link a person
    // followed goes to the system, within the opener's scope.
    webkit_policy_decision_ignore(decision);
    // An outside address goes to the shell only when a person's gesture caused it; a script's
    // navigation or a dropped file is just ignored.
    if (webkit_navigation_action_is_user_gesture(action) && !is_own_page(address)) {
        static_cast<GtkBackend*>(self)->shell_->open_outside_address(address);
    }
    return TRUE;
}

void GtkBackend::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto* backend = static_cast<GtkBackend*>(self);
    const auto& identity = backend->shell_->context().identity;
    WebKitApplicationInfo* info = webkit_application_info_new();
    // The session is labelled with the product name from the context's identity.
    webkit_application_info_set_name(info, identity.product_name.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // A driver asking for a new view gets the one existing view, so it drives the application's
    // own pages.
    g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) {
                         return static_cast<GtkBackend*>(data)->view_;
                     }),
                     backend);
}

// Set before the window is shown, so that it appears in its initial state.
void apply_window_settings(GtkWindow* window, const WindowSettings& settings) {
    gtk_window_set_title(window, settings.title.c_str());
    // Width and height set only the default size, which maximize and fullscreen below override.
    gtk_window_set_default_size(window, static_cast<int>(settings.width), static_cast<int>(settings.height));
    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_deletable(window, settings.closable);
    gtk_window_set_keep_above(window, settings.always_on_top);
    gtk_window_set_keep_below(window, settings.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
    // Without center, placement is left to the window manager.
    if (settings.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (settings.maximized) gtk_window_maximize(window);
    if (settings.fullscreen) gtk_window_fullscreen(window);
}

Result<void> GtkBackend::run(Shell& shell, const RunOptions& options) {
    // Fails before any state is stored when no display can be opened.
    if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open a display: GTK could not be initialised"};
    shell_ = &shell;
    automation_folder_ = options.automation_folder;
    const auto& settings = shell.context().window;
    title_ = settings.title;

    // An incognito window gets an ephemeral context, so nothing the pages store is kept.
    WebKitWebContext* web_context = settings.incognito ? webkit_web_context_new_ephemeral() : webkit_web_context_new();
    const std::string scheme(own_scheme);
    // Marked secure and CORS-enabled in the security manager.
    webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), serve_asset, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    // Automation is allowed, and its session hook connected, only with the option set.
    webkit_web_context_set_automation_allowed(web_context, options.automation);
    if (options.automation) {
        g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), this);
    }

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const std::string handler_name(message_handler_name);
    // Registered in the default script world with replies, and the signal is connected with the
    // handler name as its detail, so only this handler's messages reach on_message.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name.c_str(), nullptr);
    g_signal_connect(content, ("script-message-with-reply-received::" + handler_name).c_str(), G_CALLBACK(on_message),
                     this);
    auto page_script = shell.page_script();
    // Injected into the top frame at document start, so the bridge exists before any page script
    // runs on each load.
    WebKitUserScript* script = webkit_user_script_new(page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    WebKitSettings* web_settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(web_settings, TRUE);
    // Page console lines on standard output help a test see what a page did.
    webkit_settings_set_enable_write_console_messages_to_stdout(web_settings, options.automation);

    // The view references the context, content manager and settings it is built with, so the local
    // references are dropped right after.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                         content, "settings", web_settings, "is-controlled-by-automation",
                                         options.automation ? TRUE : FALSE, nullptr));
    g_object_unref(web_settings);
    g_object_unref(content);
    g_object_unref(web_context);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(keep_text_entries), nullptr);

    // The index shell answers the root address, on which the router starts.
    // Loading starts before the window is made: WebKit launches its web and
    // network processes for the first load, and they start up meanwhile.
    std::string start = std::string(own_origin) + "/";
    // index.html loads the bare root; other content is appended, e.g. "settings.html" gives
    // own_origin followed by "/settings.html".
    if (settings.content != "index.html") start += settings.content;
    webkit_web_view_load_uri(view_, start.c_str());

    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    apply_window_settings(window_, settings);
    const auto& icon = shell.context().icon;
    if (!icon.rgba.empty()) {
        // The pixbuf points into icon.rgba without copying, so those bytes must stay alive while
        // the window shows the icon; rows are width times four bytes of 8-bit RGBA.
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                     icon.height, icon.width * 4, nullptr, nullptr);
        gtk_window_set_icon(window_, pixbuf);
        g_object_unref(pixbuf);
    }
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    // The view takes what is dropped on it unless told otherwise.
    if (!settings.drag_drop_enabled) gtk_drag_dest_unset(GTK_WIDGET(view_));
    // Destroying the window ends gtk_main and so run.
    g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // Only a driver closes the view (pages may not close the window they
    // did not open); the application ends with it.
    g_signal_connect(view_, "close",
                     G_CALLBACK(+[](WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }),
                     window_);

    // A window that is not visible is never shown, yet the loop still runs until the window is
    // destroyed.
    if (settings.visible) gtk_widget_show_all(GTK_WIDGET(window_));
    if (settings.focus) gtk_window_present(window_);
    // Blocks here until the window is destroyed.
    gtk_main();
    // Calls still unanswered are let go here, on the main thread.
    for (const auto& [number, pending] : pending_replies_) release(pending);
    pending_replies_.clear();
    return {};
}

}  // namespace

std::shared_ptr<Backend> make_backend() { return std::make_shared<GtkBackend>(); }

}  // namespace corvane::shell
