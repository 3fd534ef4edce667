import type { ComponentType, ReactNode } from 'react';

/** Components by element or component name: `h1`, `a`, `Callout`, and `wrapper` for the layout. */
export type MDXComponents = { [name: string]: ComponentType<any> | string | MDXComponents | undefined };

/** A components object, or a function of the components provided above that returns the set to use. */
export type ComponentsSource = MDXComponents | ((outer: Readonly<MDXComponents>) => MDXComponents);

export interface MDXProviderProps {
  components?: ComponentsSource;
  /** Ignore the components of enclosing providers. */
  disableParentContext?: boolean;
  children?: ReactNode;
}

/** Provides components to every compiled page rendered below it. */
export function MDXProvider(props: MDXProviderProps): ReactNode;

/** The components provided here, with `components` merged over them (or computed from them, for a function). */
export function useMDXComponents(components?: ComponentsSource): MDXComponents;
