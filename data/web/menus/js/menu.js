// The menus talk to the engine only through window.bz_instance, which the engine installs once the page has
// loaded, and hear from it through window.EnginePublish(topic, data).
(function () {
  'use strict';

  var ROUTES = ['home', 'play', 'servers', 'settings', 'console'];
  var POLL_MS = 250;

  function bz() { return window.bz_instance || null; }
  function byId(id) { return document.getElementById(id); }
  function clear(node) { while (node.firstChild) node.removeChild(node.firstChild); }
  function cell(row, text) {
    var td = document.createElement('td');
    td.textContent = text;
    row.appendChild(td);
    return td;
  }
  function entries(catalogue) {
    var list = [];
    if (!catalogue) return list;
    Object.keys(catalogue).forEach(function (key) { list.push(catalogue[key]); });
    return list;
  }
  function command(text) {
    var api = bz();
    return api ? api.SendGameCommand(text) : false;
  }

  // Topic handlers: an exact topic, or a pattern with the parts between the dots.
  var handlers = [];
  function on(pattern, handler) { handlers.push({ pattern: pattern, handler: handler }); }

  window.EnginePublish = function (topic, data) {
    topic = String(topic);
    handlers.forEach(function (entry) {
      var match = entry.pattern instanceof RegExp ? entry.pattern.exec(topic) : (entry.pattern === topic ? [topic] : null);
      if (match) entry.handler(data, match);
    });
  };

  // Routes.
  function showRoute() {
    var route = String(window.location.hash || '').replace(/^#+/, '') || 'home';
    if (ROUTES.indexOf(route) < 0) route = 'home';
    ROUTES.forEach(function (name) {
      byId('page-' + name).classList.toggle('current', name === route);
    });
    Array.prototype.forEach.call(document.querySelectorAll('.menu-bar a'), function (link) {
      link.classList.toggle('current', link.getAttribute('href') === '#' + route);
    });
    showPlay(route === 'play');
    if (route === 'settings') readSettings();
    if (route === 'servers' && !servers.requested) refreshServers();
  }
  window.addEventListener('hashchange', showRoute);
  Array.prototype.forEach.call(document.querySelectorAll('[data-route]'), function (button) {
    button.addEventListener('click', function () { window.location.hash = button.getAttribute('data-route'); });
  });
  byId('quit-button').addEventListener('click', function () { command('quit'); });

  // What the engine says of itself.
  function showNativeState() {
    var api = bz();
    if (!api) return;
    var config = api.GetConfig() || {};
    byId('player-name').textContent = config.playerName || '';
    byId('native-state').textContent = api.IsGameRunning() ? 'A match is running.' : '';
  }

  // Starting a match: a game type, a map that it can be played on, and the bots. Start leaves the game that runs, so
  // that the new server has only the bots chosen here, and the player joins the game as soon as the map is in view.
  var POOL_CVAR = 'sv_mapPoolFile';
  // Game types by number, as the catalogues give them: from team deathmatch on, every one is played by teams.
  var RACE = 2;
  var FIRST_TEAM_GAME = 3;
  var JOIN_ACTION = 'team free';
  var DEFAULT_PLAYERS = '4';
  var DEFAULT_SKILL = '2';
  var play = { factory: null, map: null, players: DEFAULT_PLAYERS, skill: null, open: false, pendingStart: null };

  function factoryEntries() {
    return entries(bz().GetFactoryList()).filter(function (factory) { return factory.id; });
  }
  function chosenFactory() {
    return factoryEntries().filter(function (factory) { return factory.id === play.factory; })[0] || null;
  }
  function gameTypeOf(factory) { return factory ? Number(factory.basegt) : -1; }
  function playableMaps(factory) {
    var gameType = gameTypeOf(factory);
    return entries(bz().GetMapList()).filter(function (map) { return map.gametypes && map.gametypes[gameType]; });
  }
  function isTeamGame(gameType) { return gameType >= FIRST_TEAM_GAME; }
  // Names from the pool and the catalogue go into a command line, where a space or a semicolon would change it.
  function isPlainWord(text) { return /^[A-Za-z0-9_.-]+$/.test(String(text)); }

  function fillPickList(list, items, label, chosen, choose) {
    clear(list);
    items.forEach(function (item) {
      var li = document.createElement('li');
      li.textContent = label(item);
      if (chosen === item.id) li.className = 'chosen';
      li.addEventListener('click', function () { choose(item.id); showCatalogues(); });
      list.appendChild(li);
    });
  }

  function showChoice(control, value) {
    choices(control).forEach(function (button) { button.classList.toggle('chosen', button.value === value); });
  }

  function showCatalogues() {
    var api = bz();
    if (!api) return;
    var factories = factoryEntries();
    if (!chosenFactory() && factories.length) play.factory = factories[0].id;
    var factory = chosenFactory();
    var maps = playableMaps(factory);
    if (!maps.some(function (map) { return map.id === play.map; })) play.map = maps.length ? maps[0].id : null;

    fillPickList(byId('factory-list'), factories, function (item) { return item.title || item.id; }, play.factory,
                 function (id) { play.factory = id; });
    fillPickList(byId('map-list'), maps, function (map) { return map.name || map.sysname || map.id; }, play.map,
                 function (id) { play.map = id; });
    if (play.skill === null) play.skill = String(Number(api.GetCvar('g_spSkill')) || DEFAULT_SKILL);
    showChoice(byId('bot-players'), play.players);
    showChoice(byId('bot-skill'), play.skill);
    // No bots take part in a race.
    byId('play-options-bots').style.visibility = gameTypeOf(factory) === RACE ? 'hidden' : '';
    var noMap = factory && !maps.length;
    byId('play-note').textContent = noMap ? 'No map of the server\u2019s pool offers this game type.' : '';
    byId('start-match').disabled = !play.map || !factory;
  }

  // A quick match plays from a map pool of its own; the page lists the server's pool, which any match started here
  // plays from, and the quick match too once its next map has begun.
  function showPlay(open) {
    var api = bz();
    if (!api || open === play.open) return;
    play.open = open;
    if (!open) return;
    api.ResetCvar(POOL_CVAR);
    command('reload_mappool');
    showCatalogues();
  }

  [['bot-players', 'players'], ['bot-skill', 'skill']].forEach(function (pair) {
    choices(byId(pair[0])).forEach(function (button) {
      button.addEventListener('click', function () { play[pair[1]] = button.value; showCatalogues(); });
    });
  });

  function placesFor(players, gameType) {
    // The server fills a team, or the match, with bots up to one place short of its share of the slots.
    var share = players + 1;
    return isTeamGame(gameType) ? 2 * share : share;
  }

  byId('start-match').addEventListener('click', function () {
    var api = bz();
    var factory = chosenFactory();
    var map = playableMaps(factory).filter(function (item) { return item.id === play.map; })[0];
    if (!api || !map) return;
    var players = Number(play.players);
    api.SetCvar('bot_minplayers', String(players));
    api.SetCvar('g_spSkill', play.skill);
    var slots = Math.max(placesFor(players, gameTypeOf(factory)), Number(api.GetCvar('sv_maxclients')) || 0);
    api.SetCvar('sv_maxclients', String(slots));
    api.SetCvar('activeAction', JOIN_ACTION);
    // The join above holds for the first match only: when the server's pool brings a game of teams next, the
    // player is put on a team there as well, not left to watch.
    api.SetCvar('g_teamAutoJoin', '1');
    var name = map.sysname || map.id;
    if (!isPlainWord(name) || !isPlainWord(factory.id)) return;
    api.ResetCvar(POOL_CVAR);
    play.pendingStart = 'map ' + name + ' ' + factory.id;
    if (api.IsGameRunning()) command('disconnect');
    startPendingMatch();
  });

  // The old server's farewell must have reached the client before the new server starts, or the new connection
  // would take it for its own.
  function startPendingMatch() {
    var api = bz();
    if (!api || !play.pendingStart || api.IsGameRunning()) return;
    command(play.pendingStart);
    play.pendingStart = null;
  }

  // Settings: each control shows its cvar, and sets it when changed. A choice is a row of buttons, one a value; the
  // settings marked with a star take effect when Apply restarts the window, the renderer and the sound, all of which
  // a video restart does.
  var APPLY_COMMAND = 'vid_restart';
  var controls = Array.prototype.slice.call(document.querySelectorAll('[data-cvar]'));

  function cvarOf(control) { return control.getAttribute('data-cvar').toLowerCase(); }
  function isChoice(control) { return control.classList.contains('choice'); }
  function choices(control) { return Array.prototype.slice.call(control.querySelectorAll('button[value]')); }

  function showValue(control, value) {
    if (isChoice(control)) {
      choices(control).forEach(function (button) { button.classList.toggle('chosen', button.value === value); });
    } else if (control.tagName === 'OUTPUT') {
      control.textContent = value;
    } else if (control.type === 'checkbox') {
      control.checked = Number(value) !== 0;
    } else {
      if (document.activeElement === control && control.type === 'text') return;
      control.value = value;
      var output = control.parentNode.querySelector('output');
      if (output) output.textContent = value;
    }
  }

  function showCvar(name, value) {
    controls.forEach(function (control) {
      if (cvarOf(control) === name) showValue(control, value);
    });
  }

  function readSettings() {
    var api = bz();
    if (!api) return;
    controls.forEach(function (control) {
      var name = cvarOf(control);
      var value = api.GetCvar(name);
      if (value !== '') showCvar(name, value);
    });
  }

  function setCvar(control, value) {
    var api = bz();
    if (api) api.SetCvar(cvarOf(control), value);
  }

  controls.forEach(function (control) {
    if (isChoice(control)) {
      choices(control).forEach(function (button) {
        button.addEventListener('click', function () { setCvar(control, button.value); });
      });
    } else if (control.tagName !== 'OUTPUT') {
      control.addEventListener('change', function () {
        setCvar(control, control.type === 'checkbox' ? (control.checked ? '1' : '0') : control.value);
      });
    }
  });
  byId('apply-settings').addEventListener('click', function () { command(APPLY_COMMAND); });
  byId('settings-form').addEventListener('submit', function (event) { event.preventDefault(); });

  on(/^cvar\.(.+)$/, function (data, match) {
    if (data && typeof data === 'object') showCvar(String(data.name || match[1]).toLowerCase(), String(data.value || ''));
  });

  // Servers. The list opens on the internet when a master server is set, and on the local network otherwise, where
  // the internet would find nothing.
  var SERVER_MODE_INTERNET = '0';
  var SERVER_MODE_LAN = '1';
  var MASTER_CVARS = ['sv_master1', 'sv_master2', 'sv_master3', 'sv_master4', 'sv_master5'];
  var servers = { requested: false, mode: null, rows: {}, chosen: null };
  var serverModes = Array.prototype.slice.call(byId('server-mode').querySelectorAll('button[value]'));

  function hasMasterServer(api) {
    return MASTER_CVARS.some(function (name) { return api.GetCvar(name) !== ''; });
  }

  function showServerMode() {
    serverModes.forEach(function (button) { button.classList.toggle('chosen', button.value === servers.mode); });
  }

  function refreshServers() {
    var api = bz();
    if (!api) return;
    if (servers.mode === null) servers.mode = hasMasterServer(api) ? SERVER_MODE_INTERNET : SERVER_MODE_LAN;
    showServerMode();
    servers.requested = true;
    api.RequestServers(servers.mode);
  }
  byId('refresh-servers').addEventListener('click', refreshServers);
  serverModes.forEach(function (button) {
    button.addEventListener('click', function () {
      servers.mode = button.value;
      refreshServers();
    });
  });

  function applyEmptyFilter() {
    var showEmpty = document.querySelector('.filters input[name="empty"]').checked;
    Object.keys(servers.rows).forEach(function (id) {
      var entry = servers.rows[id];
      entry.row.hidden = !showEmpty && !(entry.server.numPlayers > 0);
    });
  }
  document.querySelector('.filters input[name="empty"]').addEventListener('change', applyEmptyFilter);

  function serverRow(server) {
    var entry = servers.rows[server.id];
    if (entry) {
      clear(entry.row);
    } else {
      entry = { row: document.createElement('tr') };
      servers.rows[server.id] = entry;
      byId('server-rows').appendChild(entry.row);
      entry.row.addEventListener('click', function () { chooseServer(entry.server); });
    }
    entry.server = server;
    return entry.row;
  }

  function showServer(server) {
    var row = serverRow(server);
    var star = cell(row, '\u2605');
    star.className = 'favourite' + (server.favourite ? ' on' : '');
    star.addEventListener('click', function (event) {
      event.stopPropagation();
      server.favourite = !server.favourite;
      bz().SetFavoriteServer(ipText(server.ip), server.port, server.favourite);
      star.className = 'favourite' + (server.favourite ? ' on' : '');
    });
    cell(row, server.name);
    cell(row, server.map);
    cell(row, server.numPlayers + '/' + server.maxPlayers);
    cell(row, String(server.ping));
    applyEmptyFilter();
  }

  function ipText(ip) {
    return [ip >>> 24, (ip >>> 16) & 255, (ip >>> 8) & 255, ip & 255].join('.');
  }

  function chooseServer(server) {
    servers.chosen = server;
    Object.keys(servers.rows).forEach(function (id) {
      servers.rows[id].row.classList.toggle('chosen', id === server.id);
    });
    byId('server-details').hidden = false;
    byId('details-name').textContent = server.name;
    clear(byId('details-players'));
    clear(byId('details-rules'));
    bz().RequestServerDetails(ipText(server.ip), server.port);
  }
  byId('join-server').addEventListener('click', function () {
    if (servers.chosen) command('connect ' + ipText(servers.chosen.ip) + ':' + servers.chosen.port);
  });

  function detailRow(tableId, first, second) {
    var row = document.createElement('tr');
    cell(row, first);
    cell(row, second);
    byId(tableId).appendChild(row);
  }
  function isChosen(data) { return servers.chosen && data && data.id === servers.chosen.id; }

  on('servers.refresh.start', function () {
    servers.rows = {};
    clear(byId('server-rows'));
    byId('server-status').textContent = 'Refreshing\u2026';
  });
  on('servers.refresh.compatibility', function (data) {
    byId('server-status').textContent = 'Refreshing (' + (data && data.source) + ')\u2026';
  });
  // The internet is found through the master servers: without one, no count would say why the list is empty.
  function refreshOutcome() {
    var api = bz();
    if (servers.mode === SERVER_MODE_INTERNET && api && !hasMasterServer(api)) return 'No master server is set.';
    var count = Object.keys(servers.rows).length;
    return count + (count === 1 ? ' server' : ' servers');
  }
  on('servers.refresh.end', function () {
    byId('server-status').textContent = refreshOutcome();
  });
  on(/^servers\.details\.([^.]+)\.response$/, function (data) {
    if (data && data.id) showServer(data);
  });
  on(/^servers\.details\.([^.]+)\.failed$/, function (data, match) {
    var entry = servers.rows[match[1]];
    if (entry) entry.row.classList.add('failed');
  });
  on(/^servers\.players\.([^.]+)\.response$/, function (data) {
    if (isChosen(data)) detailRow('details-players', data.name, String(data.score));
  });
  on(/^servers\.rules\.([^.]+)\.response$/, function (data) {
    if (isChosen(data)) detailRow('details-rules', data.rule, data.value);
  });

  // The console: what the engine printed, in its colours, and the lines typed here, as the game's console shows them.
  var CONSOLE_TEXT_LIMIT = 65536;
  var TYPED_MARK = ']';
  var consoleColour = '7';

  function consoleSpan(text, className) {
    var span = document.createElement('span');
    if (className) span.className = className;
    span.textContent = text;
    return span;
  }

  // A caret and the character after it choose the colour of what follows, until the line ends; a doubled caret is
  // a caret.
  function colouredPieces(text) {
    var pieces = [];
    var run = '';
    function close() {
      if (run) pieces.push(consoleSpan(run, 'c' + consoleColour));
      run = '';
    }
    for (var i = 0; i < text.length; ++i) {
      var c = text.charAt(i);
      if (c === '^' && i + 1 < text.length && text.charAt(i + 1) !== '^') {
        close();
        consoleColour = text.charAt(++i);
      } else {
        run += c;
        if (c === '\n') {
          close();
          consoleColour = '7';
        }
      }
    }
    close();
    return pieces;
  }

  function showConsoleText(pieces) {
    var area = byId('console-text');
    var following = area.scrollTop + area.clientHeight >= area.scrollHeight - 2;
    pieces.forEach(function (piece) { area.appendChild(piece); });
    var length = area.textContent.length;
    while (length > CONSOLE_TEXT_LIMIT && area.firstChild) {
      length -= area.firstChild.textContent.length;
      area.removeChild(area.firstChild);
    }
    if (following) area.scrollTop = area.scrollHeight;
  }

  // Text that came while the page was away is read from its end, as it is when it comes while the page is shown.
  // The command line takes the keys as soon as the page is shown.
  function showConsolePage() {
    if (window.location.hash !== '#console') return;
    byId('console-text').scrollTop = byId('console-text').scrollHeight;
    byId('command-line').focus();
  }
  window.addEventListener('hashchange', showConsolePage);
  on('web.object.ready', showConsolePage);

  on('console.text', function (data) {
    if (data && typeof data.text === 'string') showConsoleText(colouredPieces(data.text));
  });

  byId('command-form').addEventListener('submit', function (event) {
    event.preventDefault();
    var line = byId('command-line');
    if (line.value) {
      showConsoleText([consoleSpan(TYPED_MARK + line.value + '\n', 'typed')]);
      command(line.value);
    }
    line.value = '';
  });

  on('web.object.ready', function () {
    showNativeState();
    showRoute();
  });
  document.addEventListener('bz_instance.ready', showNativeState);

  // Lists and cvars arrive some frames after they are asked for.
  window.setInterval(function () {
    showNativeState();
    startPendingMatch();
    var route = String(window.location.hash || '').replace(/^#+/, '');
    if (route === 'play') showCatalogues();
    if (route === 'settings') readSettings();
  }, POLL_MS);

  showRoute();
})();
