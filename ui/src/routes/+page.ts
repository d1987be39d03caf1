// The start page is drawn into its page shell when the pages are built, so
// that the window shows it before any script has run; the router then takes
// the drawn page over. It reads nothing that exists only in the window.
export const ssr = true;
