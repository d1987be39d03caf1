/*
 * Checks kept_menu_entries, which takes the actions of a WebKit context menu and returns one flag
 * per entry telling whether the window keeps it. Entries for editing text, spelling and input
 * methods stay, while navigation, link, image, frame, media, inspector and custom entries go.
 */
#include "platform/shell/gtk/context_menu.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::shell {
namespace {

// WebKit gives separator items the NO_ACTION action, so this name stands for a separator in the
// menus below.
constexpr auto separator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

// The menus WebKit offers, with what the window keeps of them.
TEST(ContextMenu, KeepsOnlyTheEntriesThatServeText) {
    struct Case {
        const char* where;
        std::vector<WebKitContextMenuAction> menu;
        std::vector<bool> kept;
    };
    // In "selected text in a link", the separator goes because nothing kept comes before it. In
    // "navigation around text", the separators at index 0 and 8 go as leading and trailing. The
    // one at 2 goes because Go Back is dropped, and of the two between Copy and Select All only
    // the later one, at 6, stays.
    const Case cases[] = {
        {"the page",
         {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, WEBKIT_CONTEXT_MENU_ACTION_STOP,
          WEBKIT_CONTEXT_MENU_ACTION_RELOAD},
         {false, false, false, false}},
        {"a link",
         {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
          WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD},
         {false, false, false, false}},
        {"selected text in a link",
         {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, separator,
          WEBKIT_CONTEXT_MENU_ACTION_COPY},
         {false, false, false, true}},
        {"a text field",
         {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
          WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, WEBKIT_CONTEXT_MENU_ACTION_DELETE, separator,
          WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, separator, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
          WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, WEBKIT_CONTEXT_MENU_ACTION_UNICODE},
         {true, true, true, true, true, true, true, true, true, true, true}},
        {"a misspelled word",
         {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING,
          WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, separator, WEBKIT_CONTEXT_MENU_ACTION_CUT},
         {true, true, true, true, true}},
        {"an image, the inspector, media",
         {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
          WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
          WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
          WEBKIT_CONTEXT_MENU_ACTION_CUSTOM},
         {false, false, false, false, false, false, false}},
        // separators only between two kept entries, one where there were several
        {"navigation around text",
         {separator, WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, separator, WEBKIT_CONTEXT_MENU_ACTION_COPY, separator,
          WEBKIT_CONTEXT_MENU_ACTION_RELOAD, separator, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, separator},
         {false, false, false, true, false, false, true, true, false}},
        {"nothing", {}, {}},
    };
    // The flags line up with the input, one per entry, so an empty menu gives an empty result.
    for (const auto& [where, menu, kept] : cases) EXPECT_EQ(kept_menu_entries(menu), kept) << where;
}

}  // namespace
}  // namespace corvane::shell
