// With `record`: a small button that downloads the session recorded so far as a text file
// (`text()` gives it).
export function addSaveButton(text) {
  const button = document.createElement('button');
  button.id = 'save-recording';
  button.type = 'button';
  button.textContent = 'Save session';
  button.addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text()], { type: 'text/plain' }));
    link.download = 'alienlab-session-' + new Date().toISOString().replace(/[:.]/g, '-') + '.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  document.body.appendChild(button);
}
