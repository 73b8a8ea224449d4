// Zarn's additions to the menus: a settings panel that lists the cvars the page has heard of and lets the player
// change any of them, reached from the corner of every page.
(function () {
  'use strict';
  if (window.__zarnSettingsInstalled) return;
  window.__zarnSettingsInstalled = true;

  var known = {};

  function api() { return window.bz_instance || null; }

  function rememberCvar(topic, data) {
    var match = /^cvar\.(.+)$/.exec(String(topic));
    if (!match || !data || typeof data !== 'object') return;
    known[String(data.name || match[1]).toLowerCase()] = String(data.value || '');
    if (panel.classList.contains('open')) render();
  }

  var previous = window.EnginePublish;
  window.EnginePublish = function (topic, data) {
    rememberCvar(topic, data);
    if (typeof previous === 'function') return previous.apply(this, arguments);
  };

  var toggle = document.createElement('button');
  toggle.className = 'zarn-settings-toggle';
  toggle.textContent = 'Zarn';
  var panel = document.createElement('div');
  panel.className = 'zarn-settings';
  var search = document.createElement('input');
  search.type = 'search';
  search.placeholder = 'cvar';
  var list = document.createElement('table');
  panel.appendChild(search);
  panel.appendChild(list);

  function render() {
    while (list.firstChild) list.removeChild(list.firstChild);
    var filter = search.value.toLowerCase();
    Object.keys(known).sort().forEach(function (name) {
      if (filter && name.indexOf(filter) < 0) return;
      var row = document.createElement('tr');
      var label = document.createElement('td');
      label.textContent = name;
      var field = document.createElement('input');
      field.value = known[name];
      field.addEventListener('change', function () {
        if (api()) api().SetCvar(name, field.value);
      });
      var holder = document.createElement('td');
      holder.appendChild(field);
      row.appendChild(label);
      row.appendChild(holder);
      list.appendChild(row);
    });
    if (filter && !known[filter] && api()) {
      var value = api().GetCvar(filter);
      if (value !== '') known[filter] = value;
    }
  }

  search.addEventListener('input', render);
  toggle.addEventListener('click', function () {
    panel.classList.toggle('open');
    if (panel.classList.contains('open')) render();
  });

  function install() {
    document.body.appendChild(toggle);
    document.body.appendChild(panel);
  }
  if (document.body) install();
  else document.addEventListener('DOMContentLoaded', install);
})();
