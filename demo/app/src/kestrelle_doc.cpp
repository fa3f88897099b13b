/*
 * Leaves new documents to the framework and ignores the archive.
 */
#include "app/kestrelle_doc.h"

bool CKestrelleDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

void CKestrelleDoc::Serialize(CArchive&) {}
