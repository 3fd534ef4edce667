'use strict';
// How many compilations run at once: the size of the Node.js worker pool,
// which the command sets from the machine's cores before the pool starts.
const os = require('node:os');

const cores = () => (os.availableParallelism ? os.availableParallelism() : os.cpus().length);

// Called first thing by the command: the pool starts with its first task and
// keeps its size, so the variable must be set before any file is read.
function sizeWorkerPool() {
  if (!process.env.UV_THREADPOOL_SIZE) process.env.UV_THREADPOOL_SIZE = String(Math.min(Math.max(cores(), 4), 16));
}

function workerCount() {
  return Math.max(1, Number(process.env.UV_THREADPOOL_SIZE) || 4);
}

module.exports = { sizeWorkerPool, workerCount };
