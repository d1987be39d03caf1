// Outside links: a click with the primary button, without Meta or Alt and
// not cancelled by the page, on the nearest link of the click's path that
// has an address and either the target "_blank" or Ctrl or Shift held, whose
// address has another origin than the page and the protocol http:, https:,
// mailto: or tel:, is cancelled and the address opened by the system.
(() => {
	const outsideProtocols = ['http:', 'https:', 'mailto:', 'tel:'];

	function isLink(node) {
		return typeof node.tagName === 'string' && node.tagName.toLowerCase() === 'a';
	}

	// HTML links hold texts; SVG links animated values.
	function attribute(link, name) {
		return typeof link[name] === 'string' ? link[name] : link.getAttribute(name);
	}

	function outsideAddress(event) {
		if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return null;
		const link = event.composedPath().find(isLink);
		if (!link) return null;
		const address = attribute(link, 'href');
		if (!address) return null;
		if (attribute(link, 'target') !== '_blank' && !event.ctrlKey && !event.shiftKey) return null;
		let url;
		try {
			url = new URL(address, window.location.href);
		} catch {
			return null;
		}
		if (url.origin === window.location.origin || !outsideProtocols.includes(url.protocol)) return null;
		return url.href;
	}

	window.addEventListener('click', (event) => {
		const address = outsideAddress(event);
		if (address === null) return;
		event.preventDefault();
		window.__CORVANE__.invoke('opener.open_url', { url: address }).catch(() => {});
	});
})();
