'use strict';
// The command line, read into { command, inputs, options }. Options may come
// before or after the inputs, as --name VALUE or --name=VALUE; "--" ends them.
const { usageError } = require('./errors.js');

// Each command's options: whether it takes a value, and whether it may repeat.
const commands = {
  compile: {
    '--root': { value: true },
    '--out': { value: true },
    '--development': {},
    '--json': {},
    '--format': { value: true },
    '--ignore': { value: true, repeat: true },
  },
  check: {
    '--root': { value: true },
    '--json': {},
    '--format': { value: true },
    '--ignore': { value: true, repeat: true },
  },
};

function parseArguments(argv) {
  if (argv.length === 0) throw usageError('vellum-mdx: no command given');
  const [first, ...rest] = argv;
  if (first === '-h' || first === '--help') return { command: 'help' };
  if (first === '-V' || first === '--version') return { command: 'version' };
  if (first === 'help') return { command: 'help' };
  const spec = commands[first];
  if (!spec) {
    throw usageError(first.startsWith('-') ? `vellum-mdx: unknown option ${first}` : `vellum-mdx: unknown command ${first}`);
  }

  const fail = (message) => usageError(`vellum-mdx ${first}: ${message}`, first);
  const inputs = [];
  const values = {};
  for (let i = 0; i < rest.length; i++) {
    const arg = rest[i];
    if (arg === '--') {
      inputs.push(...rest.slice(i + 1));
      break;
    }
    if (arg === '-h' || arg === '--help') return { command: 'help', topic: first };
    if (arg === '-V' || arg === '--version') return { command: 'version' };
    if (!arg.startsWith('-') || arg === '-') {
      inputs.push(arg);
      continue;
    }
    const eq = arg.indexOf('=');
    const name = eq === -1 ? arg : arg.slice(0, eq);
    const option = spec[name];
    if (!option) throw fail(`unknown option ${name}`);
    let value = true;
    if (option.value) {
      if (eq !== -1) value = arg.slice(eq + 1);
      else if (i + 1 < rest.length) value = rest[++i];
      else throw fail(`${name} needs a value`);
      if (value === '') throw fail(`${name} needs a value`);
    } else if (eq !== -1) {
      throw fail(`${name} takes no value`);
    }
    const key = name.slice(2);
    if (option.repeat) (values[key] ||= []).push(value);
    else if (key in values) throw fail(`${name} given twice`);
    else values[key] = value;
  }

  const format = values.format ?? (values.json ? 'json' : 'text');
  if (format !== 'text' && format !== 'json') throw fail(`--format is text or json, not ${format}`);
  if (values.json && values.format === 'text') throw fail(`--json and --format text disagree`);
  if (values.root === undefined) throw fail(`--root DIR is required`);
  if (inputs.length === 0) throw fail(`no ${first === 'check' ? 'directory' : 'files or directories'} given`);
  if (first === 'check' && inputs.length > 1) throw fail('one directory, not several');

  return {
    command: first,
    inputs,
    options: {
      root: values.root,
      out: values.out,
      development: Boolean(values.development),
      format,
      ignore: values.ignore || [],
    },
  };
}

module.exports = { parseArguments };
