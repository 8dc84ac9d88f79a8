// The running module and the few ways the page's other parts talk to it: its text results,
// and strings and bytes put in its memory for one call. `M` is null until the module runs.
export let M = null;
export function bind(module) {
  M = module;
}

export const text = (ptr) => ptr ? M.UTF8ToString(ptr, M._alien_text_length()) : '';
export const moduleMessage = () => text(M._alien_message());

// A string in the module's memory, NUL-terminated; the caller frees it.
export function cString(s) {
  const n = M.lengthBytesUTF8(s) + 1;
  const p = M._malloc(n);
  M.stringToUTF8(s, p, n);
  return p;
}

// Bytes in the module's memory for one call; freed after it.
export function withBytes(bytes, use) {
  const p = M._malloc(bytes.length + 1);
  M.HEAPU8.set(bytes, p);
  try {
    return use(p, bytes.length);
  } finally {
    M._free(p);
  }
}

// One of the module's queries on a runner reference (see alien_query): 'none' before it runs.
export function ask(what, ref) {
  if (!M) return 'none';
  const p = cString(ref);
  const answer = text(M._alien_query(what, p));
  M._free(p);
  return answer;
}
