// Prettier's format for the scripts, at the C++ sources' width. Quoted property names stay
// quoted: they are the names the minifier keeps, which the page's code, the tests and the browser
// read by name.
export default {
  printWidth: 100,
  quoteProps: "preserve",
};
