'use strict';
// The help texts.
const usage = {
  main: 'usage: vellum-mdx <compile|check> ... (vellum-mdx --help for more)',
  compile:
    'usage: vellum-mdx compile <files or directories...> --root DIR [--out DIR] [--development] [--json] [--ignore GLOB]',
  check: 'usage: vellum-mdx check <directory> --root DIR [--format text|json] [--ignore GLOB]',
};

const help = `vellum-mdx: compile Markdown and MDX documentation, and check it for dead links

${usage.compile}
  Compiles every .md and .mdx file with vellum-mdx's compile.
    --root DIR       the documentation root (links are normalized to site paths below it)
    --out DIR        write each document's module (.js) and its other fields (.json),
                     mirroring the tree below --root; nothing is written anywhere else
    --development    generate development code (missing components report where they are used)
    --json           print one JSON line per document instead of the summary
                     (--format json is the same)

${usage.check}
  Compiles every document below the directory and reports, grouped by file:
  documents that fail to compile, links above the root, links to pages that do
  not exist under the root, and fragments that match no heading or id of their
  page. Exits with 1 when anything is reported.
    --root DIR       the documentation root; /guide/setup is guide/setup.md,
                     guide/setup.mdx or guide/setup/index.md(x) below it
    --format json    print the report as one JSON document (--json is the same)

Both commands:
    --ignore GLOB    skip files and directories matching GLOB (repeatable); a pattern
                     without "/" matches a name at any depth, one with "/" a path
                     below the directory given; * ? ** and {a,b} work as usual
    -h, --help       show this help
    -V, --version    show the version
  Directories are walked without node_modules and dot-folders.
  Problems print one per line as path:line:column: message.

Exit status: 0 when nothing was found, 1 when problems were found, 2 for a
mistake in the command line or a root or input that cannot be used.
`;

module.exports = { usage, help };
