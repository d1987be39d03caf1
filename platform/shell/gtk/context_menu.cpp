/*
 * Trims WebKit's right-click menu to entries that edit or format text. kept_menu_entries decides
 * from the stock actions alone, and keep_text_entries turns the live menu into that form, removes
 * what is not kept and suppresses the menu when nothing is left.
 */
#include "platform/shell/gtk/context_menu.hpp"

namespace corvane::shell {
namespace {

// Clipboard, selection, input method, spelling and font entries count as text entries; everything
// else, navigation included, does not.
bool serves_text(WebKitContextMenuAction action) {
    switch (action) {
        case WEBKIT_CONTEXT_MENU_ACTION_COPY:
        case WEBKIT_CONTEXT_MENU_ACTION_CUT:
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
        case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
        case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
        case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
        case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
        case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
        case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
        case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
        case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
        case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
        case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
        case WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU:
        case WEBKIT_CONTEXT_MENU_ACTION_BOLD:
        case WEBKIT_CONTEXT_MENU_ACTION_ITALIC:
        case WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE:
        case WEBKIT_CONTEXT_MENU_ACTION_OUTLINE: return true;
        default: return false;
    }
}

}  // namespace

std::vector<bool> kept_menu_entries(std::span<const WebKitContextMenuAction> actions) {
    std::vector<bool> kept(actions.size(), false);
    // The separator waiting for a kept entry after it; none before the first.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t separator = none;
    bool any_kept = false;
    for (std::size_t index = 0; index < actions.size(); ++index) {
        if (actions[index] == WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION) {
            // A separator is remembered only once some entry has been kept, and a later separator
            // replaces it, so a run of separators collapses to one and separators at the start are
            // dropped.
            if (any_kept) separator = index;
            continue;
        }
        // A skipped entry leaves the pending separator in place, e.g. {COPY, NO_ACTION, RELOAD,
        // PASTE} gives {true, true, false, true}.
        if (!serves_text(actions[index])) continue;
        // The separator is kept only when a kept entry follows it, so a trailing separator never
        // survives, e.g. {COPY, NO_ACTION, NO_ACTION, PASTE} gives {true, false, true, true}.
        if (separator != none) kept[separator] = true;
        separator = none;
        kept[index] = true;
        any_kept = true;
    }
    return kept;
}

gboolean keep_text_entries(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
    std::vector<WebKitContextMenuItem*> items;
    std::vector<WebKitContextMenuAction> actions;
    // Items are gathered first and removed afterwards, so the menu's list is not changed while it
    // is being walked.
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
        auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
        items.push_back(entry);
        // Separators are handed over as NO_ACTION, which is the separator mark that
        // kept_menu_entries looks for.
        actions.push_back(webkit_context_menu_item_is_separator(entry)
                              ? WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION
                              : webkit_context_menu_item_get_stock_action(entry));
    }
    const auto kept = kept_menu_entries(actions);
    for (std::size_t index = 0; index < items.size(); ++index) {
        // kept has one flag per gathered item, in the same order, so the indices line up.
        if (!kept[index]) webkit_context_menu_remove(menu, items[index]);
    }
    // TRUE: no menu is shown.
    return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

}  // namespace corvane::shell
