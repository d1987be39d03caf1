// The scripts the shell runs in every page before the page's own, embedded
// at build time from the .js files beside this header.
#pragma once

namespace corvane::shell::page_scripts {

extern const char bridge[];  // window.__CORVANE__.invoke
extern const char dialog[];  // window.alert and window.confirm as native dialogs
extern const char opener[];  // outside links opened by the system

}  // namespace corvane::shell::page_scripts
