// Tabs for the component guide, written without JSX so that any bundler takes
// the file as plain JavaScript.
import React from 'react';

const h = React.createElement;

export function Tabs({ children }) {
  const tabs = React.Children.toArray(children).filter(React.isValidElement);
  const [active, setActive] = React.useState(0);
  return h(
    'div',
    { className: 'tabs' },
    h(
      'div',
      { role: 'tablist' },
      tabs.map((tab, index) =>
        h('button', { key: index, role: 'tab', 'aria-selected': index === active, onClick: () => setActive(index) }, tab.props.label),
      ),
    ),
    h('div', { role: 'tabpanel' }, tabs[active]),
  );
}

export function Tab({ children }) {
  return h(React.Fragment, null, children);
}
