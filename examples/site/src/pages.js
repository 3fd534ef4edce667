// Every page of the documentation, with its route: the file's path under the
// docs directory without its extension, and an index page standing for its
// directory (guide/getting-started.md is /guide/getting-started, index.md is /).
const modules = import.meta.glob('../../docs/**/*.{md,mdx}', { eager: true });

export function routeOf(file) {
  const route = `/${file.replace(/^\.\.\/\.\.\/docs\//, '').replace(/\.mdx?$/, '')}`;
  return route === '/index' ? '/' : route.replace(/\/index$/, '');
}

export const pages = Object.entries(modules)
  .map(([file, module]) => ({
    route: routeOf(file),
    title: module.title || module.frontmatter.title || routeOf(file),
    toc: module.toc,
    order: module.frontmatter.order ?? Number.POSITIVE_INFINITY,
    Content: module.default,
  }))
  .sort((a, b) => a.order - b.order || a.route.localeCompare(b.route));

// The page a location's path names; links in pages point at /index for the index page.
export function pageAt(pathname) {
  const route = pathname.replace(/\/+$/, '').replace(/\/index$/, '') || '/';
  return pages.find((page) => page.route === route) ?? null;
}
