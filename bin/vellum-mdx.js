#!/usr/bin/env node
'use strict';
// vellum-mdx compile ... / vellum-mdx check ...: see lib/cli/usage.js.
require('../lib/cli/workers.js').sizeWorkerPool();

const { parseArguments } = require('../lib/cli/args.js');
const { CliError } = require('../lib/cli/errors.js');
const { help, usage } = require('../lib/cli/usage.js');

async function main(argv) {
  const args = parseArguments(argv);
  switch (args.command) {
    case 'help':
      process.stdout.write(help);
      return 0;
    case 'version':
      process.stdout.write(`${require('../package.json').version}\n`);
      return 0;
    case 'compile':
      return require('../lib/cli/compile.js').runCompile(args);
    case 'check':
      return require('../lib/cli/check.js').runCheck(args);
  }
  throw new Error(`unhandled command ${args.command}`);
}

// Exits once everything written has reached its pipe.
function exit(status) {
  process.exitCode = status;
}

// A reader that stops early (| head) is not an error of ours.
for (const stream of [process.stdout, process.stderr]) {
  stream.on('error', (error) => {
    if (error.code !== 'EPIPE') throw error;
    process.exit(process.exitCode ?? 0);
  });
}

main(process.argv.slice(2)).then(exit, (error) => {
  if (error instanceof CliError) {
    process.stderr.write(`${error.message}\n`);
    if (error.usage) process.stderr.write(`${usage[error.usage]}\n`);
    exit(error.status);
  } else if (error && error.code === 'VELLUM_NATIVE_LOAD_FAILED') {
    process.stderr.write(`${error.message}\n`);
    exit(2);
  } else {
    // Not the user's mistake: the whole story, for a bug report.
    process.stderr.write(`vellum-mdx: internal error: ${error && error.stack ? error.stack : error}\n`);
    exit(70);
  }
});
