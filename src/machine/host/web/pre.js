// Runs inside the module before the program starts: the play folder is the
// browser's IndexedDB (the record, a player's own maze), read in before the
// game's first look at it. A maze the page was asked to use (or to forget)
// is put in place first.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  var folder = "/vortel";
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency("vortel-play-folder");
  var page = Module["vortelPage"];
  FS.syncfs(true, function (error) {
    if (error) {
      page.note("The browser keeps no files for this page: the record lasts until it is closed.");
    }
    var change = page.takeMazeChange();
    var path = folder + "/VORTEL.DAT";
    if (change) {
      try {
        if (change.bytes) {
          FS.writeFile(path, change.bytes);
          FS.chmod(path, 420); // rw-r--r--
        } else if (FS.analyzePath(path).exists) {
          FS.unlink(path);
        }
      } catch (e) {
        page.note("The maze could not be stored: " + e);
      }
      FS.syncfs(false, function () {
        removeRunDependency("vortel-play-folder");
      });
    } else {
      removeRunDependency("vortel-play-folder");
    }
  });
  page.saveFiles = function () {
    return new Promise(function (resolve) {
      FS.syncfs(false, function (error) {
        resolve(error ? 1 : 0);
      });
    });
  };
  page.ownMaze = function () {
    return FS.analyzePath(folder + "/VORTEL.DAT").exists;
  };
});
