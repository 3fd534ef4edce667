// The one walk of a directory tree that the scripts and tests share.
import fs from 'node:fs';
import path from 'node:path';

// Every file below dir whose name passes `test`, as full paths in sorted
// order; none when dir does not exist. Links to directories are not followed.
export function filesBelow(dir, test = () => true) {
  if (!fs.existsSync(dir)) return [];
  const out = [];
  const visit = (current) => {
    for (const entry of fs.readdirSync(current, { withFileTypes: true })) {
      const full = path.join(current, entry.name);
      if (entry.isDirectory()) visit(full);
      else if (test(entry.name)) out.push(full);
    }
  };
  visit(dir);
  return out.sort();
}
