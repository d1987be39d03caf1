// Settings fixed when the program is built (CMake cache variables handed to
// the page build); empty when not set.

// The outside documentation site; the menu shows no entry for it when empty.
export const documentationUrl: string = __CORVANE_DOCUMENTATION_URL__;
