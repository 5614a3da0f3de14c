// The page's elements, by the ids index.html gives them.
export const byId = (id) => document.getElementById(id);
