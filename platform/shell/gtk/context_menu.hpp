// The web view's own right-click menu, kept to the entries that serve text:
// its navigation entries (Back, Forward, Stop, Reload, Open Link and the
// like) would leave or restart the pages and lose every unsaved edit, e.g.
//   kept_menu_entries({GO_BACK, NO_ACTION, COPY}) -> {false, false, true}
//   g_signal_connect(view, "context-menu", G_CALLBACK(keep_text_entries), nullptr);
#pragma once

#include <webkit2/webkit2.h>

#include <span>
#include <vector>

namespace corvane::shell {

// Which entries stay, given each entry's stock action in menu order (a
// separator has none): the text entries, and a separator only between two
// kept entries.
std::vector<bool> kept_menu_entries(std::span<const WebKitContextMenuAction> actions);

// The handler of the view's "context-menu" signal: removes the other
// entries and shows no menu when none is left.
gboolean keep_text_entries(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer);

}  // namespace corvane::shell
