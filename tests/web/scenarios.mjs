// Plays every script of tests/scenarios through the wasm build of the headless driver under node
// (`node deepdeck.js --headless --assets DIR`), and checks the answers against the expectations written
// under the commands, by the same rules as the native scenario test:
//
//     => ok              the answer, exactly
//     => {"text": "x"}   a JSON answer holding at least these members (recursively)
//     => ~regex          a regular expression the whole answer matches
//
// A command without an expectation may answer anything but an error; "exit N" states the expected
// exit status. Usage: node scenarios.mjs DEEPDECK_JS SCENARIO_DIR
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

const [program, dir] = process.argv.slice(2);
if (!program || !dir) {
  console.error('usage: node scenarios.mjs build/web-build/deepdeck.js tests/scenarios');
  process.exit(2);
}

function holds(got, want) {
  if (want !== null && typeof want === 'object' && !Array.isArray(want)) {
    if (got === null || typeof got !== 'object' || Array.isArray(got)) return false;
    return Object.entries(want).every(([k, v]) => k in got && holds(got[k], v));
  }
  if (Array.isArray(want)) {
    return Array.isArray(got) && got.length === want.length && want.every((w, i) => holds(got[i], w));
  }
  if (typeof want === 'number' && typeof got === 'number') return Math.abs(want - got) < 1e-4;
  return got === want;
}

function check(answer, expectation) {
  if (expectation.startsWith('~')) {
    return new RegExp('^(?:' + expectation.slice(1) + ')$').test(answer) ? '' : 'does not match /' + expectation.slice(1) + '/';
  }
  if (expectation.startsWith('{') || expectation.startsWith('[')) {
    let want;
    try { want = JSON.parse(expectation); } catch { return 'the expectation is not valid JSON'; }
    let got;
    try { got = JSON.parse(answer); } catch { return 'the answer is not JSON'; }
    return holds(got, want) ? '' : 'does not hold ' + expectation;
  }
  return answer === expectation ? '' : 'is not ' + expectation;
}

// The driver skips these lines without an answer.
const skipped = (line) => line.trim() === '' || line.trimStart().startsWith('#');

// The asset folder the build made beside the program.
const assets = join(dirname(program), 'assets');
let passed = 0;
let failed = 0;
const scripts = readdirSync(dir).filter((f) => f.endsWith('.script')).sort();
for (const file of scripts) {
  const lines = readFileSync(join(dir, file), 'utf8').split('\n');
  const commands = lines.filter((l) => !l.startsWith('=>') && !l.startsWith('exit ') && !skipped(l));
  const run = spawnSync(process.execPath,
    ['--no-experimental-fetch', program, '--headless', '--assets', assets, '--seed', '1', '--lang', 'en'],
    { input: commands.join('\n') + '\n', encoding: 'utf8', maxBuffer: 256 * 1024 * 1024, timeout: 120000 });
  const answers = (run.stdout || '').split('\n');
  const faults = [];
  let expectedExit = 0;
  let next = 0;
  let last = null;  // {command, answer, checked}
  const uncheckedMustNotFail = () => {
    if (last && !last.checked && last.answer.startsWith('error:')) faults.push(`"${last.command}" failed: ${last.answer}`);
  };
  lines.forEach((line, i) => {
    if (line.startsWith('=>')) {
      const fault = last ? check(last.answer, line.slice(2).trimStart()) : 'an expectation before any command';
      if (fault) faults.push(`${file}:${i + 1}: the answer to "${last && last.command}"\n  ${last && last.answer}\n  ${fault}`);
      if (last) last.checked = true;
      return;
    }
    if (line.startsWith('exit ')) { expectedExit = Number(line.slice(5)); return; }
    if (skipped(line)) return;
    uncheckedMustNotFail();
    last = { command: line, answer: next < answers.length ? answers[next++] : '<no answer>', checked: false };
  });
  uncheckedMustNotFail();
  if (run.error) faults.push('the driver did not finish: ' + run.error.message);
  else if (run.status !== expectedExit) faults.push(`exit status ${run.status}, expected ${expectedExit}\n${(run.stderr || '').slice(-2000)}`);
  if (faults.length) {
    failed += 1;
    console.log(`FAIL ${file}\n  ${faults.join('\n  ')}`);
  } else {
    passed += 1;
    console.log(`ok   ${file}`);
  }
}
if (passed + failed === 0) {
  console.log('no scenario scripts found in ' + dir);
  process.exit(1);
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
