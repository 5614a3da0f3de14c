// The page's calls as a module of their own, for node: the tests drive the link codec, the import
// and the export through the very exports the page calls, with no page around them. The calls
// are morvex_web's; the module runs no program, and so has no main.
