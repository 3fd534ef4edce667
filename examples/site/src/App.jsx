import { useEffect, useState } from 'react';
import { MDXProvider } from 'vellum-mdx/react';

import { pageAt, pages } from './pages.js';

// Follows internal links without reloading: the location changes, the page follows.
function navigate(href) {
  window.history.pushState(null, '', href);
  window.dispatchEvent(new PopStateEvent('popstate'));
}

function usePathname() {
  const [pathname, setPathname] = useState(window.location.pathname);
  useEffect(() => {
    const update = () => setPathname(window.location.pathname);
    window.addEventListener('popstate', update);
    return () => window.removeEventListener('popstate', update);
  }, []);
  return pathname;
}

// Links of the pages: site paths navigate inside the site, the rest as usual.
function Link({ href = '', ...props }) {
  const internal = href.startsWith('/') && !href.startsWith('//');
  const onClick = (event) => {
    if (!internal || event.metaKey || event.ctrlKey || event.shiftKey || event.button !== 0) return;
    event.preventDefault();
    navigate(href);
  };
  return <a href={href} onClick={onClick} {...props} />;
}

// The callout box that the component guide uses without importing it.
function Callout({ type = 'note', title, children }) {
  return (
    <aside className={`callout callout-${type}`}>
      {title ? <strong className="callout-title">{title}</strong> : null}
      {children}
    </aside>
  );
}

const components = { a: Link, Callout };

function Sidebar({ current }) {
  return (
    <nav className="sidebar" aria-label="Pages">
      <ul>
        {pages.map((page) => (
          <li key={page.route} className={page === current ? 'current' : undefined}>
            <Link href={page.route}>{page.title}</Link>
            {page.toc.length > 0 ? (
              <ul>
                {page.toc.map((item) => (
                  <li key={item.id} className={`depth-${item.depth}`}>
                    <Link href={`${page.route === '/' ? '' : page.route}#${item.id}`}>{item.text}</Link>
                  </li>
                ))}
              </ul>
            ) : null}
          </li>
        ))}
      </ul>
    </nav>
  );
}

export function App() {
  const pathname = usePathname();
  const page = pageAt(pathname);
  useEffect(() => {
    document.title = page ? `${page.title} · vellum-mdx example` : 'Not found';
    const target = window.location.hash && document.getElementById(decodeURIComponent(window.location.hash.slice(1)));
    if (target) target.scrollIntoView();
    else window.scrollTo(0, 0);
  }, [page, pathname]);
  return (
    <div className="site">
      <Sidebar current={page} />
      <main className="content">
        <MDXProvider components={components}>{page ? <page.Content /> : <h1>Page not found</h1>}</MDXProvider>
      </main>
    </div>
  );
}
