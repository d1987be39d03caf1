// Every page is drawn in the window only: the build writes empty page shells.
export const ssr = false;
export const prerender = true;
