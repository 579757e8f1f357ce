-- Staff rows of sales that are gone (deleted, or emptied by an earlier
-- version that kept them): a new sale under the same number would take
-- them over. Deleting or emptying sales now takes their staff too.
DELETE js FROM `jualstaff` js LEFT JOIN `jual` j ON j.`nonota` = js.`nonota` WHERE j.`nonota` IS NULL;
