// The addresses of the pages that show one named thing, e.g.
//   <a href={domainAddress(domain.name)}>
// The name is percent-encoded whole, so that "/", "?", "#" and "%" stay part
// of it; the router hands the page's `params.name` back decoded, exactly as
// given. An empty name leads to the list, and a decision named "new" to the
// form for a new decision: those are the routes.

const under = (list: string) => (name: string) => `${list}/${encodeURIComponent(name)}`;

export const packageAddress = under('/packages');
export const crateAddress = under('/crate');
export const domainAddress = under('/domains');
export const decisionAddress = under('/decisions');
