// alienlab's entry point in the browser. The page starts the app (alien_start) once its files
// are in; main names the scene it starts from and keeps the module up.
#include "platform/backends/web/web_app.h"

int main() {
  al::web::App().setFirstScene("Root");
  return 0;
}
