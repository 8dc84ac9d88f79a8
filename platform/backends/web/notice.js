// What the page says over the game: a stop with its reason (#status), and a short note at the
// foot of the page (#notice) that goes away by itself and lets touches through.
export const status = document.getElementById('status');

export function fail(message) {
  status.textContent = message;
  status.hidden = false;
  console.error('WEB: ' + message);
}

const NOTICE_MS = 8000;
// The note in each language given ([text, language]).
export function showNotice(...texts) {
  const note = document.createElement('p');
  note.id = 'notice';
  note.setAttribute('role', 'status');
  for (const [words, lang] of texts) {
    const line = document.createElement('span');
    line.lang = lang;
    line.textContent = words;
    note.appendChild(line);
  }
  document.body.appendChild(note);
  setTimeout(() => { note.hidden = true; }, NOTICE_MS);
}
