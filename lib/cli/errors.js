'use strict';
// Mistakes in how the command was called, and conditions that stop it, are
// CliErrors: the command prints their message (and, for usage mistakes, the
// usage line) without a stack trace and exits with their status.
class CliError extends Error {
  constructor(message, { status = 2, usage = null } = {}) {
    super(message);
    this.name = 'CliError';
    this.status = status;
    this.usage = usage;
  }
}

// `usage` names the command whose usage line follows the message.
const usageError = (message, command = 'main') => new CliError(message, { usage: command });

module.exports = { CliError, usageError };
