// The folder that the user picked on the start page; null until then, and
// again after a reload of the window.
export const workspacePath = $state<{ current: string | null }>({ current: null });
