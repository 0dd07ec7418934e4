// Makes the page one that can be installed and played offline: once the
// page has loaded, its service worker (service-worker.js) is registered,
// which keeps this build's files for when the server cannot be reached.
"use strict";

(function () {
  if (!("serviceWorker" in navigator) || location.protocol === "file:") {
    return;
  }
  // After the load, so that it does not hold up the game's first picture.
  const register = () => navigator.serviceWorker.register("service-worker.js").catch(() => {
    // Without it (private windows may refuse) the page plays as before, online.
  });
  if (document.readyState === "complete") {
    register();
  } else {
    window.addEventListener("load", register);
  }
})();
