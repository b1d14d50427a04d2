// pq35-node.js, the program for Node.js, in a pipe: for the same input it prints the same screens
// and errors, writes the same files byte for byte and with the same permissions into its current
// directory, and ends with the same status as the Linux build.
//
// Environment: PQ35_NODE_PROGRAM (default build/web/pq35-node.js), PQ35_LINUX_PROGRAM (default
// build/debug/pq35).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const nodeProgram =
    path.resolve(process.env.PQ35_NODE_PROGRAM || path.join(root, 'build/web/pq35-node.js'));
const linuxProgram =
    path.resolve(process.env.PQ35_LINUX_PROGRAM || path.join(root, 'build/debug/pq35'));

// Runs a build in a fresh directory holding the files `earlier` (name -> text) beforehand.
function run(command, args, input, earlier = {}) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'pq35-node-'));
  for (const [name, text] of Object.entries(earlier)) {
    fs.writeFileSync(path.join(directory, name), text);
  }
  const result = spawnSync(command, args, {cwd: directory, input, timeout: 60000});
  assert.equal(result.error, undefined, `${command}: ${result.error}`);
  const files = {};
  const modes = {};
  for (const name of fs.readdirSync(directory).sort()) {
    files[name] = fs.readFileSync(path.join(directory, name));
    modes[name] = fs.statSync(path.join(directory, name)).mode;
  }
  fs.rmSync(directory, {recursive: true, force: true});
  return {status: result.status, output: result.stdout, errors: result.stderr, files, modes};
}

function expectSameRun(input, status, earlier = {}) {
  const linux = run(linuxProgram, [], input, earlier);
  const node = run(process.execPath, [nodeProgram], input, earlier);
  assert.equal(linux.status, status, 'the Linux build');
  assert.equal(node.status, status, 'the Node.js build');
  assert.ok(node.output.equals(linux.output), 'the screens');
  assert.ok(node.errors.equals(linux.errors), `standard error: ${node.errors}`);
  // The same names (no temporary file left), the same bytes in each.
  assert.deepEqual(Object.keys(node.files), Object.keys(linux.files));
  for (const name of Object.keys(linux.files)) {
    assert.ok(node.files[name].equals(linux.files[name]), name);
    assert.equal((node.modes[name] & 0o7777).toString(8), (linux.modes[name] & 0o7777).toString(8),
                 `the permissions of ${name}`);
  }
  return {linux, node};
}

const examples = [
  {name: 'whole lengths', dialog: '10\n3 4\n2 5\n0 0\n'},
  {name: 'lengths with decimals', dialog: '10\n2.5 3\n2 2\n0 0\n'},
  {name: 'standard length with a fraction', dialog: '100.5\n10 10\n0 0\n'},
];

test('the worked examples give the Linux build\'s screens, files and status', () => {
  assert.ok(fs.existsSync(nodeProgram), `${nodeProgram} is not built`);
  const lastKeys = [{name: 'Enter', keys: '\n\n', status: 13},
                    {name: 'Escape', keys: '\n\x1b', status: 27},
                    {name: 'a', keys: '\na', status: 97},
                    {name: 'F1', keys: '\n\0;', status: 0}];
  for (const example of examples) {
    for (const last of lastKeys) {
      const {node} = expectSameRun('x' + example.dialog + last.keys, last.status);
      assert.deepEqual(Object.keys(node.files), ['pq-35.doc', 'pq35'],
                       `${example.name}, ended with ${last.name}`);
    }
  }
});

test('input ending before a standard length ends both builds alike, writing no report', () => {
  const {node} = expectSameRun('xabc\n-5\n', 1);
  assert.deepEqual(Object.keys(node.files), ['pq-35.doc']);
});

test('input ending before any piece type keeps the earlier report in both builds', () => {
  const earlier = 'the earlier report\r\n';
  const {node} = expectSameRun('x10\n', 1, {pq35: earlier});
  assert.equal(node.files.pq35.toString('latin1'), earlier);
});

test('a function key inside a dialog line stands as "?" and the line is asked again', () => {
  // "3?4 1" is refused; the one piece type is 3 x 4, not 34 x 1.
  const {node} = expectSameRun('x100\n3\0;4 1\n3 4\n0 0\nka', 97);
  const report = node.files.pq35.toString('latin1');
  assert.ok(report.includes('It is required to cut       4  No. of      3     Unit lengths,\r\n'),
            report);
  assert.ok(!report.includes('No. of     34'), report);
});
