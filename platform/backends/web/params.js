// The page's parameters: which mode the page runs in, and the runner's options it gives the
// module, each checked before the module runs as far as the page can tell.
export const params = new URLSearchParams(location.search);
// A replay runs a script (or a fixed frame time) and takes no input from the player.
export const replay = params.has('script') || params.has('dt');
// The player's session written down as a script the headless runner replays.
export const recording = params.has('record') && !replay;
export const traceToConsole = params.get('trace') === 'console';
// Frames per animation frame in replay mode (a test runs a long script faster).
export const speed = Math.max(1, Math.min(1000, parseInt(params.get('speed') || '1', 10) || 1));

function language() {
  for (const l of navigator.languages || [navigator.language || 'en']) {
    if (/^ja\b/i.test(l)) return 'ja';
    if (/^en\b/i.test(l)) return 'en';
  }
  return 'en';
}

// The model the app sees: iPads say "Macintosh" in desktop mode but have touch.
function deviceModel() {
  const ua = navigator.userAgent || '';
  if (/iPad/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1)) return 'iPad';
  if (/iPhone/.test(ua)) return 'iPhone';
  if (/Android/.test(ua)) return /Mobile/.test(ua) ? 'Android phone' : 'Android tablet';
  return 'Browser';
}

// The runner's options the page gives the module: each page parameter that stands for one,
// as its own name and value (never joined into one text), and in player mode what the browser
// tells (`screen`: the canvas's [width, height] in device pixels). [option, value, parameter]
// where `parameter` is the page parameter it came from.
const OPTION_PARAMETERS = ['seed', 'lang', 'device', 'screen', 'dt', 'seconds', 'frames', 'script'];
export function startArgs(screen) {
  const args = [];
  for (const name of OPTION_PARAMETERS) {
    if (params.has(name)) args.push(['--' + name, params.get(name), name]);
  }
  if (!replay) {
    const [w, h] = screen;
    if (!params.has('lang')) args.push(['--lang', language()]);
    if (!params.has('device')) args.push(['--device', deviceModel()]);
    if (!params.has('screen')) args.push(['--screen', w + 'x' + h]);
  }
  // A replay meets the runner's test store, so it stays byte for byte the runner's; a player's
  // browser has no store.
  args.push(['--store', replay ? 'test' : 'none']);
  return args;
}

// A parameter the page refuses: the page stops with the reason, naming the parameter.
export class Refused extends Error {
  constructor(parameter, why) {
    super('parameter "' + parameter + '": ' + why);
  }
}
// What the page can tell before the module runs: each parameter given once; a run's length
// only for a replay; the script a path on the page's own site (resolved against the page, so
// no scheme, no other host, nothing a backslash or a stray character could turn into one).
// Gives the script's address, or null.
export function checkParameters() {
  for (const name of OPTION_PARAMETERS) {
    if (params.getAll(name).length > 1) throw new Refused(name, 'given more than once');
  }
  for (const name of ['seconds', 'frames']) {
    if (params.has(name) && !replay) {
      throw new Refused(name, 'only a replay (with script or dt) stops after its seconds or frames');
    }
  }
  if (!params.has('script')) return null;
  const value = params.get('script');
  const plain = value !== '' && value === value.trim() && !value.startsWith('//') &&
    /^[^\\\u0000-\u001f\u007f-\u009f:]*$/.test(value);
  const url = plain ? new URL(value, location.href) : null;
  if (!url || url.origin !== location.origin) {
    throw new Refused('script', 'a path on this site (such as tests/run.txt), not ' + JSON.stringify(value));
  }
  return url;
}
