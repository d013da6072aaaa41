// Search over the user guide (index.html beside this page), without network:
// the guide is read with XMLHttpRequest, split into its sections, and every
// section that holds all the words typed is listed with a link to it.
"use strict";

let sections = null;

function loadGuide(done) {
  const req = new XMLHttpRequest();
  req.open("GET", "index.html");
  req.onload = () => {
    // A blank after each cell, item and paragraph keeps their words apart.
    const page = req.responseText.replace(/<\/(td|th|li|p|tr|pre)>/g, " $&");
    const doc = new DOMParser().parseFromString(page, "text/html");
    sections = [];
    let current = null;
    for (const el of doc.body.children) {
      if (/^H[23]$/.test(el.tagName)) {
        current = { id: el.id, title: el.textContent, text: "" };
        sections.push(current);
      } else if (current) {
        current.text += " " + el.textContent;
      }
    }
    done();
  };
  req.onerror = () => setStatus("Ръководството не може да бъде прочетено.");
  req.send();
}

function setStatus(text) { document.getElementById("status").textContent = text; }

// Latin letters that look like Cyrillic ones (a "P" typed for "Р", a
// keyboard left in English) are read as those: the query and the guide are
// folded alike, one letter for one.
const LOOK_ALIKE = { a: "а", b: "в", c: "с", e: "е", h: "н", k: "к", m: "м", o: "о", p: "р", t: "т", x: "х", y: "у" };

function norm(s) {
  return s.toLocaleLowerCase("bg").replace(/[abcehkmoptxy]/g, c => LOOK_ALIKE[c]).replace(/\s+/g, " ");
}

// A piece of the text around the first word found, with the word marked.
function snippet(text, word) {
  const flat = text.replace(/\s+/g, " ").trim();
  const at = norm(flat).indexOf(word);
  let from = Math.max(0, at - 60);
  // Start at a word, not inside one.
  if (from > 0) { const blank = flat.indexOf(" ", from); if (blank >= 0 && blank < at) from = blank + 1; }
  const piece = flat.substr(from, 200);
  const li = document.createElement("span");
  const k = norm(piece).indexOf(word);
  if (k < 0) { li.textContent = piece; return li; }
  li.append((from > 0 ? "… " : "") + piece.substr(0, k));
  const m = document.createElement("mark");
  m.textContent = piece.substr(k, word.length);
  li.append(m, piece.substr(k + word.length) + " …");
  return li;
}

function search() {
  const query = norm(document.getElementById("q").value).trim();
  const list = document.getElementById("results");
  list.replaceChildren();
  if (!query) { setStatus(""); return; }
  const words = query.split(" ");
  let found = 0;
  for (const s of sections) {
    const hay = norm(s.title + " " + s.text);
    if (!words.every(w => hay.includes(w))) continue;
    const li = document.createElement("li");
    const a = document.createElement("a");
    a.href = "index.html#" + s.id;
    a.className = "where";
    a.textContent = s.title;
    li.append(a, document.createElement("br"), snippet(s.title + " " + s.text, words[0]));
    list.append(li);
    ++found;
  }
  setStatus(found ? "Намерени раздели: " + found : "Няма раздел, който да съдържа „" + query + "“.");
}

document.addEventListener("DOMContentLoaded", () => {
  const box = document.getElementById("q");
  // The cursor waits in the search box: type at once.
  box.focus();
  const params = new URLSearchParams(location.search);
  if (params.get("q")) box.value = params.get("q");
  loadGuide(search);
  box.addEventListener("input", () => { if (sections) search(); });
});
