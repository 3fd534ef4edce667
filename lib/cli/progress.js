'use strict';
// On a terminal, one status line that redraws itself: a bar, done/total, the
// file being compiled and the time so far. Lines printed meanwhile (problems)
// go above it. Elsewhere (a pipe, a file, CI) there is no bar at all.

function formatSeconds(ms) {
  return ms < 10000 ? `${(ms / 1000).toFixed(2)}s` : `${(ms / 1000).toFixed(1)}s`;
}

class Progress {
  // `stream` is where the bar goes; it is drawn only when that is a terminal,
  // outside CI, and not `hidden`.
  constructor({ total, stream = process.stderr, hidden = false }) {
    this.total = total;
    this.stream = stream;
    this.enabled = !hidden && Boolean(stream.isTTY) && !process.env.CI;
    this.done = 0;
    this.current = '';
    this.started = Date.now();
    this.drawn = false;
    this.timer = null;
  }

  start() {
    if (!this.enabled) return;
    // Interrupted, the terminal gets its line back.
    this.onInterrupt = () => {
      this.stop();
      process.exit(130);
    };
    process.once('SIGINT', this.onInterrupt);
    this.draw();
    // Elapsed time moves even while one large file compiles.
    this.timer = setInterval(() => this.draw(), 100);
    this.timer.unref();
  }

  elapsed() {
    return Date.now() - this.started;
  }

  working(file) {
    const shown = this.current;
    this.current = file;
    // A bar that names no file yet names this one at once.
    if (this.enabled && shown === '') this.draw();
  }

  finished(file) {
    this.done++;
    if (this.current === file) this.current = '';
    this.drawSoon();
  }

  // Writes one whole line to `stream` (stdout or stderr), above the bar.
  print(stream, line) {
    if (this.enabled && this.drawn) this.clear();
    stream.write(`${line}\n`);
    if (this.enabled) this.drawSoon();
  }

  stop() {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
    if (this.onInterrupt) process.removeListener('SIGINT', this.onInterrupt);
    this.onInterrupt = null;
    if (this.enabled && this.drawn) this.clear();
  }

  clear() {
    this.stream.write('\r\x1b[K');
    this.drawn = false;
  }

  drawSoon() {
    if (!this.enabled) return;
    const now = Date.now();
    if (this.lastDraw && now - this.lastDraw < 50 && this.done < this.total) return;
    this.draw();
  }

  draw() {
    this.lastDraw = Date.now();
    const columns = this.stream.columns || 80;
    const width = 20;
    const filled = this.total ? Math.round((this.done / this.total) * width) : width;
    const counts = `${this.done}/${this.total}`;
    const time = formatSeconds(this.elapsed());
    const head = `[${'#'.repeat(filled)}${'-'.repeat(width - filled)}] ${counts} ${time} `;
    let file = this.current;
    const room = columns - head.length - 1;
    if (room <= 0) file = '';
    else if (file.length > room) file = `…${file.slice(file.length - room + 1)}`;
    this.stream.write(`\r${head}${file}\x1b[K`);
    this.drawn = true;
  }
}

module.exports = { Progress, formatSeconds };
