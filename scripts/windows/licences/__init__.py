"""What the Windows program is made of, and the licences that come with it, by job:

  commands     runs the helper programs (ninja, dpkg-query, qt.sh): a failing one stops the step
               with a message that names it and what it said
  qt_build     what Qt's build made each installed object of; Qt's attribution files
  link         what the program's link took in, and whose each object is
  packages     Debian's side: the source package Qt is built from, copyright files, dpkg-query
  components   the shape of components.json, which the notices write and the bill of materials reads
  identifiers  package URLs and CPE names of Qt and of what its source bundles
  release      the licences folder: NOTICES.txt, the program's terms, where the release is published
  spdx         the SPDX 2.3 document
"""
