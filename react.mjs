// The components provider that compiled pages read through
// `useMDXComponents` (they import it from "@mdx-js/react"; the bundler
// plugins resolve that name to this module when the project has no package
// of that name). A provider passes components down through React context;
// nested providers merge with the ones above them.
import React from 'react';

const emptyComponents = Object.freeze({});
const ComponentsContext = React.createContext(emptyComponents);
ComponentsContext.displayName = 'MDXComponents';

// Merges `components` (an object, or a function of the outer components that
// returns the new set) over the components provided above.
function merge(outer, components) {
  if (typeof components === 'function') return components(outer) || emptyComponents;
  if (!components) return outer;
  return { ...outer, ...components };
}

export function useMDXComponents(components) {
  const outer = React.useContext(ComponentsContext);
  return React.useMemo(() => merge(outer, components), [outer, components]);
}

export function MDXProvider({ components, disableParentContext = false, children }) {
  const outer = React.useContext(ComponentsContext);
  const value = React.useMemo(
    () => merge(disableParentContext ? emptyComponents : outer, components),
    [outer, components, disableParentContext],
  );
  return React.createElement(ComponentsContext.Provider, { value }, children);
}
